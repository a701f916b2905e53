#pragma once

#include "forms/Form.h"
#include "package/LessonPackage.h"

#include <QSize>

namespace lesson {

// The full-size picture window `Sorel_Gra`: one display box that shows a lesson picture whole,
// beside the lesson, until the user closes it. The pictures themselves stay in the package.
class PictureWindow {
public:
    // The design's 96 dpi: one pixel of a picture is 15 twips.
    static constexpr int TwipsPerPixel = 15;
    // The display box's place from the window's top left corner at the opening size.
    static constexpr int DisplayOffset = 20;

    PictureWindow();
    PictureWindow(const PictureWindow&) = delete;
    PictureWindow& operator=(const PictureWindow&) = delete;

    forms::Form& form() { return m_form; }
    forms::PictureBox& Grafika_G(int i);  // 0: the display box

    // A picture's natural size in twips, read from its header without decoding it; an empty or
    // unreadable picture has no size (0 × 0).
    static QSize naturalSize(const package::Picture& picture);

    // Shows the picture in the display box at the given size, the window that much larger, and
    // brings the window up (or, if it is open, gives it the new picture and size).
    void showFullSize(const package::Picture& picture, QSize size, QSize margin);
    // The largest a picture is shown when the window is made larger: twice its size.
    static constexpr double MostEnlarged = 2.0;

    static const QString Caption;

private:
    // The display box scaled to the window: the whole picture, its proportions kept, at its size
    // when the window has its opening size, up to `MostEnlarged` times it in a larger window.
    void fitDisplay();

    forms::Form m_form{QStringLiteral("Sorel_Gra")};
    forms::PictureBox* m_display = nullptr;
    QSize m_size;
    QSize m_margin;
};

}  // namespace lesson
