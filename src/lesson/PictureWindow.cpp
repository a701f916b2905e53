#include "PictureWindow.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace lesson {

const QString PictureWindow::Caption = u"Пълен размер на графиката"_s;

PictureWindow::PictureWindow()
{
    m_form.setCaption(Caption);
    m_form.setClientSize(3535, 3535);
    m_form.setAccessibleDescription(u"Изображението в пълен размер"_s);
    m_display = &m_form.add<forms::PictureBox>(u"Grafika_G"_s, 0);
    m_display->setGeometry({DisplayOffset, DisplayOffset, 3495, 3495});
    m_display->setAccessibleName(u"Изображение в пълен размер"_s);
    m_display->setFit(forms::PictureFit::Fill);
    m_form.onResize = [this] { fitDisplay(); };
}

forms::PictureBox& PictureWindow::Grafika_G(int i)
{
    Q_ASSERT(i == 0);
    return *m_display;
}

QSize PictureWindow::naturalSize(const package::Picture& picture)
{
    if (picture.isEmpty())
        return {0, 0};
    const QSize pixels = QImageReader(picture.source).size();
    if (!pixels.isValid())
        return {0, 0};
    return pixels * TwipsPerPixel;
}

void PictureWindow::fitDisplay()
{
    if (m_size.isEmpty())
        return;
    const double across = double(m_form.clientWidth() - m_margin.width()) / m_size.width();
    const double down = double(m_form.clientHeight() - m_margin.height()) / m_size.height();
    const double scale = std::clamp(std::min(across, down), 0.0, MostEnlarged);
    const int width = std::max(1, static_cast<int>(std::lround(m_size.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(m_size.height() * scale)));
    // In a window wider or taller than the picture needs (a narrow picture under a long caption,
    // or one shown at its largest), the picture stands in the middle of the room it has.
    const int left = DisplayOffset + std::max(0, (m_form.clientWidth() - m_margin.width() - width) / 2);
    const int top = DisplayOffset + std::max(0, (m_form.clientHeight() - m_margin.height() - height) / 2);
    m_display->setGeometry({left, top, width, height});
}

void PictureWindow::showFullSize(const package::Picture& picture, QSize size, QSize margin)
{
    m_size = size;
    m_margin = margin;
    m_display->setGeometry({DisplayOffset, DisplayOffset, size.width(), size.height()});
    m_display->setPicture(picture.source);
    // The forms know only the client area, so the margin is added to that.
    m_form.setClientSize(size.width() + margin.width(), size.height() + margin.height());
    m_form.show();
}

}  // namespace lesson
