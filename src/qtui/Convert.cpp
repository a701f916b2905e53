#include "Convert.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace qtui {

TwipScale TwipScale::of(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {96.0, 96.0};
    return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
}

static int roundToInt(double value)
{
    return static_cast<int>(std::lround(value));
}

int TwipScale::xToPixels(int twips) const
{
    return roundToInt(twips * m_dpiX / 1440.0);
}

int TwipScale::yToPixels(int twips) const
{
    return roundToInt(twips * m_dpiY / 1440.0);
}

int TwipScale::xToTwips(double pixels) const
{
    return roundToInt(pixels * 1440.0 / m_dpiX);
}

int TwipScale::yToTwips(double pixels) const
{
    return roundToInt(pixels * 1440.0 / m_dpiY);
}

QRect TwipScale::toPixels(const forms::Rect& rect) const
{
    return {xToPixels(rect.left), yToPixels(rect.top), xToPixels(rect.width), yToPixels(rect.height)};
}

QSize TwipScale::toPixels(int widthTwips, int heightTwips) const
{
    return {xToPixels(widthTwips), yToPixels(heightTwips)};
}

// Windows' system colour indexes (COLOR_WINDOW = 5, ...) by the palette role that plays the same
// part on this desktop.
static bool systemColour(quint32 index, const QPalette& palette, QColor& out)
{
    using P = QPalette;
    switch (index) {
    case 0:
        out = palette.color(P::Button);
        return true;  // scroll bar
    case 2:
        out = palette.color(P::Highlight);
        return true;  // active caption
    case 4:
        out = palette.color(P::Window);
        return true;  // menu
    case 5:
        out = palette.color(P::Base);
        return true;  // window background
    case 6:
        out = palette.color(P::Shadow);
        return true;  // window frame
    case 7:
        out = palette.color(P::WindowText);
        return true;  // menu text
    case 8:
        out = palette.color(P::Text);
        return true;  // window text
    case 9:
        out = palette.color(P::HighlightedText);
        return true;  // caption text
    case 12:
        out = palette.color(P::Dark);
        return true;  // application workspace
    case 13:
        out = palette.color(P::Highlight);
        return true;  // highlight
    case 14:
        out = palette.color(P::HighlightedText);
        return true;  // highlight text
    case 15:
        out = palette.color(P::Button);
        return true;  // button face
    case 16:
        out = palette.color(P::Dark);
        return true;  // button shadow
    case 17:
        out = palette.color(P::Disabled, P::Text);
        return true;  // grey text
    case 18:
        out = palette.color(P::ButtonText);
        return true;  // button text
    case 20:
        out = palette.color(P::Light);
        return true;  // button highlight
    case 21:
        out = palette.color(P::Shadow);
        return true;  // 3D dark shadow
    case 22:
        out = palette.color(P::Midlight);
        return true;  // 3D light
    case 23:
        out = palette.color(P::ToolTipText);
        return true;  // tooltip text
    case 24:
        out = palette.color(P::ToolTipBase);
        return true;  // tooltip background
    default:
        return false;
    }
}

QColor toQColor(forms::Colour colour, const QPalette& palette)
{
    const auto bits = static_cast<quint32>(colour);
    if (bits & 0x80000000u) {
        QColor out;
        if ((bits & 0x7FFFFF00u) == 0 && systemColour(bits & 0xFFu, palette, out))
            return out;
        return palette.color(QPalette::Window);
    }
    return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                  static_cast<int>((bits >> 16) & 0xFFu));
}

QString toWidgetText(const QString& modelText)
{
    QString text = modelText;
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

QString toModelText(const QString& widgetText)
{
    QString text = widgetText;
    // A plain text document may hand out paragraph separators instead of LF.
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(u"\n"_s, u"\r\n"_s);
    return text;
}

QString literalCaption(const QString& caption)
{
    QString text = caption;
    text.replace(u"&"_s, u"&&"_s);
    return text;
}

QString menuCaption(const QString& caption, QChar mnemonic)
{
    QString text = literalCaption(caption);
    if (mnemonic.isNull() || mnemonic == u'&')
        return text;
    const qsizetype at = text.indexOf(mnemonic, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.insert(at, u'&');
    return text;
}

QFont toQFont(const QString& family, double points)
{
    QFont font(family);
    if (points > 0)
        font.setPointSizeF(points);
    return font;
}

bool toModelButton(Qt::MouseButton button, forms::MouseButton& out)
{
    switch (button) {
    case Qt::LeftButton:
        out = forms::MouseButton::Left;
        return true;
    case Qt::RightButton:
        out = forms::MouseButton::Right;
        return true;
    case Qt::MiddleButton:
        out = forms::MouseButton::Middle;
        return true;
    default:
        return false;
    }
}

}  // namespace qtui
