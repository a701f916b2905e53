#include "AppearanceWindow.h"

#include "focus/FocusWindow.h"

#include "lesson/LessonWindow.h"
#include "lesson/WindowDesign.h"
#include "platform/Numbers.h"
#include "platform/Process.h"
#include "tasks/TasksWindow.h"

#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using forms::rgb;

namespace appearance {

namespace look = tasks::look;

const QString AppearanceWindow::StoredCaption = u"Формиране на цвят/избор на шрифт"_s;
const QString AppearanceWindow::ColourCodeCaption = u"Цвят в 10/16-тичен код ="_s;
const QString AppearanceWindow::PreviewText = u"Шрифт"_s;

namespace {

constexpr double DesignFontSize = 12;

constexpr forms::Colour PartColours[] = {rgb(192, 0, 0), rgb(0, 192, 0), rgb(0, 0, 192)};

struct LabelDesign {
    int index;
    forms::Rect rect;
    const char16_t* caption;
    const char16_t* toolTip;
};

const LabelDesign Labels[] = {
    {0, {120, 1560, 320, 315}, u"Ч", u""},
    {1, {120, 2040, 320, 315}, u"З", u""},
    {2, {120, 2520, 320, 315}, u"С", u""},
    {3, {795, 1150, 4020, 255}, u"Цвят", u"Показва цифровата стойност на формирания цвят в 16-ична бройна система "},
    {4, {3860, 3450, 1490, 285}, u"Размер  шрифт", u"Показва размера на буквите във формирания текст "},
    {5, {4200, 1560, 1155, 285}, u"Цвят форма", u"За настройване цвета на фона на формата "},
    {6, {4200, 2040, 1155, 285}, u"Фон текст", u"За настройване цвета на фона в текстовите полета "},
    {7, {4200, 2520, 1155, 285}, u"Цвят текст", u" За настройване цвета на текста в текстовите полета "},
    {8, {4200, 3000, 1155, 285}, u"Цвят бутон", u" За настройване цвета на фона на бутоните "},
};

const char16_t* const SliderTips[] = {
    u"Промяна на стойн остта на червената съставка ",
    u"Промяна на стойн остта на зелената съставка ",
    u"Промяна на стойн остта на синята съставка ",
};
const char16_t* const SliderNames[] = {u"Червена съставка", u"Зелена съставка", u"Синя съставка"};

const char16_t* const ValueTips[] = {
    u"Цифрова стойност на червения цвят в обхвата [0 - 255] ",
    u"Цифрова стойност на зеления цвят в обхвата [0 - 255] ",
    u"Цифрова стойност на синия цвят в обхвата [0 - 255] ",
};
const char16_t* const ValueCaptions[] = {u"R", u"G", u"B"};

const char16_t* const OptionTips[] = {
    u" За настройване цвета на фона на формата ",
    u" За настройване цвета на фона в текстовите полета ",
    u" За настройване цвета на текста в текстовите полета ",
    u" За настройване цвета на фона на бутоните ",
};
// The buttons have no caption; a screen reader names them after the label beside each.
const char16_t* const OptionNames[] = {u"Цвят форма", u"Фон текст", u"Цвят текст", u"Цвят бутон"};

const QStringList Sizes = {u"8"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s, u"13"_s, u"14"_s};

}  // namespace

AppearanceWindow::AppearanceWindow(lesson::LessonWindow& lesson, tasks::TasksWindow& tasks,
                                   focus::FocusWindow& focusView, platform::ScreenFonts& fonts)
    : m_lesson(lesson),
      m_tasks(tasks),
      m_fonts(fonts),
      m_focusView(focusView)
{
    m_form.setCaption(StoredCaption);
    m_form.setClientSize(5535, 4710);
    m_form.setResizable(false);
    m_form.setAccessibleDescription(u"Цветове, шрифт и размер на буквите в прозорците на урока"_s);

    m_picColor = &m_form.add<forms::PictureBox>(u"picColor"_s, -1);
    m_picColor->setGeometry({240, 120, 5055, 915});
    m_picColor->setToolTip(u"Получен изходен цвят"_s);
    m_picColor->setAccessibleName(u"Получен цвят"_s);
    // It only shows the colour: the keyboard passes it by.
    m_picColor->setTabStop(false);

    for (const LabelDesign& design : Labels) {
        auto& label = m_form.add<forms::Label>(u"Label_Cv"_s, design.index);
        label.setGeometry(design.rect);
        label.setToolTip(QString::fromUtf16(design.toolTip));
        if (design.index < 3)
            label.setForeColour(PartColours[design.index]);
        m_Label_Cv[static_cast<size_t>(design.index)] = &label;
    }

    // Keyboard order is the reading order, row by row: each slider, then the group button on its
    // right; the font list, the last group button, the sizes, the preview.
    const int rows[] = {1560, 2040, 2520, 3000};
    for (int i = 0; i < 4; ++i) {
        auto& option = m_form.add<forms::OptionButton>(u"Option1"_s, i);
        option.setGeometry({3860, rows[i], 345, 285});
        option.setToolTip(QString::fromUtf16(OptionTips[i]));
        option.setAccessibleName(QString::fromUtf16(OptionNames[i]));
        option.setTabIndex(i < 3 ? 2 * i + 1 : 7);
        option.onClick = [this, i] { Option1_Click(i); };
        m_Option1[static_cast<size_t>(i)] = &option;
    }
    for (int j = 0; j < 3; ++j) {
        auto& slider = m_form.add<forms::Slider>(u"Slider1"_s, j, 0, 255);
        slider.setGeometry({440, rows[j], 3000, 315});
        slider.setToolTip(QString::fromUtf16(SliderTips[j]));
        slider.setAccessibleName(QString::fromUtf16(SliderNames[j]));
        slider.setTabIndex(2 * j);
        slider.onChange = [this, j] { Slider1_Change(j); };
        m_Slider1[static_cast<size_t>(j)] = &slider;

        auto& value = m_form.add<forms::Label>(u"Label_ST"_s, j);
        value.setGeometry({3440, rows[j], 315, 315});
        value.setToolTip(QString::fromUtf16(ValueTips[j]));
        value.setForeColour(PartColours[j]);
        m_Label_ST[static_cast<size_t>(j)] = &value;
    }

    auto& fontList = m_form.add<forms::ListBox>(u"List_font"_s, 0, /*sorted=*/true);
    fontList.setGeometry({600, 2900, 2655, 1200});
    fontList.setToolTip(u" Определя избрания шрифт "_s);
    fontList.setAccessibleName(u"Шрифт"_s);
    fontList.setTabIndex(6);
    auto& sizeList = m_form.add<forms::ListBox>(u"List_font"_s, 1);
    sizeList.setGeometry({3840, 3840, 855, 735});
    sizeList.setToolTip(u" Определя размера на буквите "_s);
    sizeList.setAccessibleName(u"Размер на шрифта"_s);
    sizeList.setTabIndex(8);
    m_List_font = {&fontList, &sizeList};
    fontList.onClick = [this] { List_font_Click(0); };
    sizeList.onClick = [this] { List_font_Click(1); };

    m_Text_Cv = &m_form.add<forms::TextBox>(u"Text_Cv"_s, 0, /*multiLine=*/false);
    m_Text_Cv->setGeometry({600, 4200, 2655, 405});
    m_Text_Cv->setToolTip(u"Полето илюстрира шрифт, размер на букви, цвят и фон на букви "_s);
    m_Text_Cv->setAccessibleName(u"Образец"_s);
    m_Text_Cv->setTabIndex(9);

    m_mnu_zapis = &m_form.addMenu(u"mnu_zapis"_s, -1, u"Запис"_s);
    m_mnu_Otkaz = &m_form.addMenu(u"mnu_Otkaz"_s, -1, u"Отказ"_s);
    m_mnu_zapis->setAccessibleDescription(u"Прилага цветовете, шрифта и размера към прозорците на урока и затваря"_s);
    m_mnu_Otkaz->setAccessibleDescription(u"Затваря, без да променя прозорците на урока"_s);
    m_mnu_zapis->setMnemonic(u'З');
    m_mnu_Otkaz->setMnemonic(u'О');
    m_mnu_zapis->onClick = [this] { mnu_zapis_Click(); };
    m_mnu_Otkaz->onClick = [this] { mnu_Otkaz_Click(); };

    Design();
    // The title bar's close box cancels, like "Отказ".
    m_form.onCloseRequest = [this] { mnu_Otkaz_Click(); };
    m_form.onLoad = [this] { Form_Load(); };
}

forms::Label& AppearanceWindow::Label_Cv(int i)
{
    return *m_Label_Cv.at(static_cast<size_t>(i));
}

forms::Slider& AppearanceWindow::Slider1(int i)
{
    return *m_Slider1.at(static_cast<size_t>(i));
}

forms::Label& AppearanceWindow::Label_ST(int i)
{
    return *m_Label_ST.at(static_cast<size_t>(i));
}

forms::OptionButton& AppearanceWindow::Option1(int i)
{
    return *m_Option1.at(static_cast<size_t>(i));
}

forms::ListBox& AppearanceWindow::List_font(int i)
{
    return *m_List_font.at(static_cast<size_t>(i));
}

forms::TextBox& AppearanceWindow::Text_Cv(int i)
{
    Q_ASSERT(i == 0);
    return *m_Text_Cv;
}

void AppearanceWindow::Design()
{
    m_form.setBackColour(DesignBack);
    m_form.setFont(design::fontName(), DesignFontSize);
    for (const LabelDesign& design : Labels)
        Label_Cv(design.index).setCaption(QString::fromUtf16(design.caption));
    for (int j = 0; j < 3; ++j) {
        Label_ST(j).setCaption(QString::fromUtf16(ValueCaptions[j]));
        Slider1(j).setValue(0);
    }
    // The swatch and the option buttons' colours come from the list at every load.
    Option1(0).setChecked(true);
    List_font(0).clear();
    List_font(1).setItems(Sizes);
    List_font(1).setFontName(design::fontName());
    List_font(1).setFontSize(9.75);
    Text_Cv(0).setText(PreviewText);
    Text_Cv(0).setBackColour(rgb(255, 255, 255));
    Text_Cv(0).setForeColour(rgb(0, 0, 0));
    Text_Cv(0).setFontName(design::fontName());
    Text_Cv(0).setFontSize(DesignFontSize);
}

QString AppearanceWindow::item(int n) const
{
    return m_tasks.List_Un(2).item(n);
}

forms::Colour AppearanceWindow::colourItem(int n) const
{
    // Every colour item is a whole decimal number the program wrote; keep it inside 32 bits all
    // the same, so that a stray text cannot overflow the conversion.
    const double value = platform::roundHalfEven(platform::readNumber(item(n)));
    return static_cast<forms::Colour>(std::clamp(value, static_cast<double>(std::numeric_limits<forms::Colour>::min()),
                                                 static_cast<double>(std::numeric_limits<forms::Colour>::max())));
}

void AppearanceWindow::setItem(int n, const QString& text)
{
    m_tasks.List_Un(2).setItem(n, text);
}

std::int32_t AppearanceWindow::sliderColour() const
{
    return m_Slider1[0]->value() + 256 * m_Slider1[1]->value() + 65536 * m_Slider1[2]->value();
}

void AppearanceWindow::Form_Load()
{
    // Every opening starts from the design: first group, untouched labels, fresh lists.
    Design();
    Colour_Target = 0;

    // Font and size.
    m_form.setFont(item(look::FontName), m_form.fontSize());
    Fill_Font_List();
    const QString fontName = item(look::FontName);
    for (int i = 0; i < List_font(0).count(); ++i) {
        if (List_font(0).item(i) == fontName)
            List_font(0).setListIndex(i);
    }
    const int n = List_font(1).count();
    const QString size = item(look::FontSize);
    Text_Cv(0).setFontSize(platform::readNumber(size));
    for (int i = 0; i < n; ++i) {
        if (List_font(1).item(i) == size)
            List_font(1).setListIndex(i);
    }

    Opredeli_cwqt();

    // The sliders start on the window background's parts, matching Option1(0).
    for (int j = 0; j < 3; ++j)
        Slider1(j).setValue(static_cast<int>(platform::readNumber(item(look::groupPart(0, j)))));
}

void AppearanceWindow::Fill_Font_List()
{
    forms::ListBox& list = List_font(0);
    list.clear();
    const QStringList families = m_fonts.families();
    for (const QString& family : families)
        list.addItem(family);
    for (int j = 0; j < list.count(); ++j) {
        if (list.item(j) == m_form.fontName())
            list.setListIndex(j);
    }
}

void AppearanceWindow::cwetowe_RGB(std::int32_t& colour)
{
    const auto bits = static_cast<std::uint32_t>(colour);
    Red_Part = static_cast<int>(bits & 0xFFu);
    Green_Part = static_cast<int>((bits >> 8) & 0xFFu);
    Blue_Part = static_cast<std::uint8_t>((bits >> 16) & 0xFFu);
}

void AppearanceWindow::Opredeli_cwqt()
{
    picColor().setBackColour(colourItem(look::WindowColour));
    Option1(0).setBackColour(colourItem(look::WindowColour));
    Text_Cv(0).setBackColour(colourItem(look::BoxBackColour));
    Option1(1).setBackColour(colourItem(look::BoxBackColour));
    Text_Cv(0).setForeColour(colourItem(look::BoxTextColour));
    Option1(2).setBackColour(colourItem(look::BoxTextColour));
    Option1(3).setBackColour(colourItem(look::ButtonColour));

    for (int k = 0; k < 4; ++k) {
        std::int32_t colour = colourItem(look::groupColour(k));
        cwetowe_RGB(colour);
        setItem(look::groupPart(k, 0), QString::number(Red_Part));
        setItem(look::groupPart(k, 1), QString::number(Green_Part));
        setItem(look::groupPart(k, 2), QString::number(Blue_Part));
    }
}

void AppearanceWindow::Otdelni_Update()
{
    for (int j = 0; j < 3; ++j)
        Label_ST(j).setCaption(QString::number(Slider1(j).value()));

    switch (Colour_Target) {
    case 0:
        m_form.setBackColour(Mixed_Colour);
        Option1(0).setBackColour(Mixed_Colour);
        break;
    case 1:
        Text_Cv(0).setBackColour(Mixed_Colour);
        Option1(1).setBackColour(Mixed_Colour);
        break;
    case 2:
        Text_Cv(0).setForeColour(Mixed_Colour);
        Option1(2).setBackColour(Mixed_Colour);
        break;
    case 3:
        Option1(3).setBackColour(Mixed_Colour);
        break;
    default:
        break;
    }
    picColor().setBackColour(Mixed_Colour);

    // The hexadecimal digits read blue, green, red.
    Label_Cv(3).setCaption(ColourCodeCaption + u' ' + QString::number(Mixed_Colour) + u" /H"_s
                           + QString::number(static_cast<std::uint32_t>(Mixed_Colour), 16).toUpper());
}

void AppearanceWindow::Option1_Click(int i)
{
    Colour_Target = static_cast<std::uint8_t>(i);
    for (int j = 0; j < 3; ++j)
        Slider1(j).setValue(static_cast<int>(platform::readNumber(item(look::groupPart(i, j)))));
    Mixed_Colour = sliderColour();
    Otdelni_Update();
}

void AppearanceWindow::Slider1_Change(int j)
{
    setItem(look::groupPart(Colour_Target, j), QString::number(Slider1(j).value()));
    Mixed_Colour = sliderColour();
    setItem(look::groupColour(Colour_Target), QString::number(Mixed_Colour));
    Otdelni_Update();
}

void AppearanceWindow::List_font_Click(int index)
{
    if (index == 0) {
        const forms::ListBox& fonts = List_font(0);
        const QString chosen = fonts.item(fonts.listIndex());
        Text_Cv(0).setFontName(chosen);
        setItem(look::FontName, chosen);
    } else if (index == 1) {
        const forms::ListBox& sizes = List_font(1);
        Text_Cv(0).setFontSize(platform::readNumber(sizes.item(sizes.listIndex())));
        setItem(look::FontSize, QString::number(design::whole(Text_Cv(0).fontSize())));
    }
}

void AppearanceWindow::mnu_zapis_Click()
{
    const forms::Colour windowBack = colourItem(look::WindowColour);
    m_lesson.form().setBackColour(windowBack);
    m_tasks.form().setBackColour(windowBack);
    m_focusView.form().load();
    m_focusView.form().setBackColour(windowBack);
    for (forms::Control* control :
         {static_cast<forms::Control*>(&m_lesson.Label_U(1)), static_cast<forms::Control*>(&m_lesson.Label_U(2)),
          static_cast<forms::Control*>(&m_lesson.Picture_Ur(0)), static_cast<forms::Control*>(&m_tasks.Picture_Un(0))})
        control->setBackColour(windowBack);

    const forms::Colour buttonBack = colourItem(look::ButtonColour);
    m_lesson.Label_U(0).setBackColour(buttonBack);
    m_lesson.Label_U(3).setBackColour(buttonBack);

    // The text boxes and the plan list; the focus view's field takes the colours only.
    std::vector<forms::Control*> boxes = {&m_lesson.Text_U(0), &m_lesson.Text_U(1), &m_lesson.List_Ur(0)};
    std::vector<forms::Control*> coloured = boxes;
    coloured.push_back(&m_focusView.Obsho_Pole());
    for (int i = 0; i <= 4; ++i) {
        boxes.push_back(&m_tasks.Text_Un(i));
        coloured.push_back(&m_tasks.Text_Un(i));
    }
    const forms::Colour boxBack = colourItem(look::BoxBackColour);
    for (forms::Control* control : coloured)
        control->setBackColour(boxBack);
    const forms::Colour boxText = colourItem(look::BoxTextColour);
    for (forms::Control* control : coloured)
        control->setForeColour(boxText);

    setItem(look::FontName, Text_Cv(0).fontName());
    const QString fontName = item(look::FontName);
    for (forms::Control* control : boxes)
        control->setFontName(fontName);
    const double fontSize = platform::readNumber(item(look::FontSize));
    for (forms::Control* control : boxes)
        control->setFontSize(fontSize);

    m_form.unload();
}

void AppearanceWindow::mnu_Otkaz_Click()
{
    m_form.unload();
}

}  // namespace appearance
