#pragma once

#include "forms/Controls.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace qtui {

// Twips ↔ pixels at a screen's logical resolution, each axis on its own: a twip is 1/1440 inch,
// so 96 dpi gives 15 twips per pixel.
class TwipScale {
public:
    TwipScale(double dpiX, double dpiY) : m_dpiX(dpiX), m_dpiY(dpiY) {}
    // The scale of the screen the widget is on (the primary screen for none).
    static TwipScale of(const QWidget* widget);

    int xToPixels(int twips) const;
    int yToPixels(int twips) const;
    int xToTwips(double pixels) const;
    int yToTwips(double pixels) const;
    QRect toPixels(const forms::Rect& rect) const;
    QSize toPixels(int widthTwips, int heightTwips) const;

private:
    double m_dpiX;
    double m_dpiY;
};

// The lesson's colour value: red + 256 × green + 65536 × blue, or a Windows system colour
// (0x800000nn) which takes its value from the palette.
QColor toQColor(forms::Colour colour, const QPalette& palette);

// The model keeps CR LF line breaks; Qt widgets work with LF.
QString toWidgetText(const QString& modelText);
QString toModelText(const QString& widgetText);

// Menus and buttons read '&' as a mnemonic marker; the lesson's captions mean it literally.
QString literalCaption(const QString& caption);
// The caption as a menu entry's text: literal, with the access key's letter (its first
// occurrence, in either case) marked to be underlined. A letter not in the caption marks nothing.
QString menuCaption(const QString& caption, QChar mnemonic);

QFont toQFont(const QString& family, double points);

// False for a button the model does not know (back, forward, ...).
bool toModelButton(Qt::MouseButton button, forms::MouseButton& out);

}  // namespace qtui
