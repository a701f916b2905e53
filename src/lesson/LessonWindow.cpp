#include "LessonWindow.h"
#include "PictureWindow.h"
#include "WindowDesign.h"

#include "package/LessonPackage.h"
#include "package/MessageCatalogue.h"
#include "package/Settings.h"
#include "platform/Directory.h"
#include "platform/Numbers.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using forms::rgb;

namespace lesson {

namespace {
namespace h = package::holder;
using package::Slot;
}  // namespace

const QString LessonWindow::StoredCaption = u"Електронен урок по програмиране."_s;
const QString LessonWindow::PlanLockedText = u"Достъпът до учебния материал е забранен!"_s;
const QString LessonWindow::DictionaryLockedText = u"Достъпът до речника е забранен!"_s;

namespace {

constexpr forms::Colour HeadingBack = forms::rgb(192, 0, 0);
constexpr forms::Colour HeadingText = forms::rgb(255, 255, 255);

}  // namespace

LessonWindow::LessonWindow(package::LessonPackage& package, tasks::TasksWindow& tasks, tasks::ChooserWindow& chooser,
                           PictureWindow& pictures, appearance::AppearanceWindow& appearance, focus::FocusWindow& focus,
                           platform::Directory& directory, platform::MessageBoxes& messages,
                           platform::Terminator& terminator)
    : m_package(package),
      m_tasks(tasks),
      m_chooser(chooser),
      m_pictures(pictures),
      m_appearance(appearance),
      m_directory(directory),
      m_messages(messages),
      m_terminator(terminator),
      m_focus(focus)
{
    m_form.setCaption(StoredCaption);
    m_form.setClientSize(11880, 8190);
    m_form.setBackColour(design::WindowBack);
    m_form.setFont(design::fontName(), 12);
    m_form.setAccessibleDescription(u"Тема, план и съдържание на урока"_s);
    m_form.setFitsScreenAtOpening(true);

    auto& topicCaption = m_form.add<forms::Label>(u"Label_U"_s, 3);
    topicCaption.setGeometry({100, 165, 735, 420});
    topicCaption.setCaption(u"Тема"_s);
    topicCaption.setToolTip(
        u" Ако нямате къде или с какво да пишете, моля заповядайте на дъската. Там има и място, и тебешир."_s);

    auto& topic = m_form.add<forms::TextBox>(u"Text_U"_s, 0);
    topic.setGeometry({1150, 160, 10000, 900});
    topic.setToolTip(u" Тема на урока"_s);
    topic.setAccessibleName(u"Тема на урока"_s);
    topic.setTabIndex(0);

    auto& planCaption = m_form.add<forms::Label>(u"Label_U"_s, 0);
    planCaption.setGeometry({100, 1200, 735, 420});
    planCaption.setCaption(u"План"_s);
    planCaption.setToolTip(u" Планът на урока, трябва да бъде записан. "_s);

    for (auto* heading : {&topicCaption, &planCaption}) {
        heading->setBackColour(HeadingBack);
        heading->setForeColour(HeadingText);
    }

    auto& plan = m_form.add<forms::ListBox>(u"List_Ur"_s, 0);
    plan.setGeometry({1150, 1200, 10000, 1200});
    plan.setToolTip(u"План на урока - точка/подточка "_s);
    plan.setAccessibleName(u"План на урока"_s);
    plan.setBackColour(rgb(0, 128, 0));
    plan.setForeColour(rgb(201, 206, 206));
    plan.setTabIndex(1);

    auto& picture = m_form.add<forms::PictureBox>(u"Picture_Ur"_s, 0);
    picture.setGeometry({150, 2520, 1545, 2160});
    picture.setToolTip(u" Щракнете с десен бутон, за да видите изображението в пълен размер "_s);
    picture.setAccessibleName(u"Изображение към точката"_s);
    picture.setBackColour(design::WindowBack);
    picture.setTabIndex(2);
    // The pictures are drawn larger than the box, for the full-size view; the box shows them whole.
    picture.setFit(forms::PictureFit::Shrink);
    m_Picture_Ur = &picture;

    auto& pointText = m_form.add<forms::TextBox>(u"Text_U"_s, 1);
    pointText.setGeometry({1845, 2505, 9360, 4305});
    pointText.setText(u"Съдържание на избраната точка/подточка от урока\r\n"_s);
    pointText.setToolTip(u" Имате ограничено време да запишете темата и плана на урока! Използвайте бутон \"Фокус\""_s);
    pointText.setAccessibleName(u"Съдържание на точката от плана"_s);
    pointText.setTabIndex(3);

    for (auto* box : {&topic, &pointText}) {
        // The student copies these texts down; nothing in them is to be typed over.
        box->setLocked(true);
        box->setBackColour(design::BoxBack);
        box->setForeColour(design::BoxText);
    }

    auto& spare = m_form.add<forms::TextBox>(u"Text_U"_s, 2);
    spare.setGeometry({120, 4920, 1000, 900});
    spare.setText(u"Обор\r\nотно\r\n"_s);
    spare.setVisible(false);

    // The bars come before the caption-less labels that carry their tooltips.
    const std::pair<forms::Rect, forms::Colour> bars[] = {
        {{11500, 495, 195, 5000}, rgb(192, 192, 0)},
        {{11500, 5500, 195, 15}, rgb(224, 224, 224)},
        {{360, 7200, 11000, 195}, rgb(192, 0, 0)},
        {{360, 7200, 15, 195}, rgb(0, 192, 0)},
    };
    const char16_t* barNames[] = {u"Оставащо време за точката", u"Изминало време за точката",
                                  u"Оставащ материал от плана", u"Преминат материал от плана"};
    for (int i = 0; i < 4; ++i) {
        auto& bar = m_form.add<forms::Shape>(u"Shape_Lenta"_s, i);
        bar.setGeometry(bars[i].first);
        bar.setBackColour(bars[i].second);
        bar.setAccessibleName(QString::fromUtf16(barNames[i]));
        m_Shape_Lenta[static_cast<size_t>(i)] = &bar;
    }

    auto& progressLabel = m_form.add<forms::Label>(u"Label_U"_s, 1);
    progressLabel.setGeometry({360, 7200, 11000, 355});
    progressLabel.setAccessibleName(u"Напредък по плана"_s);
    auto& pointBarLabel = m_form.add<forms::Label>(u"Label_U"_s, 2);
    pointBarLabel.setGeometry({11400, 495, 1195, 5000});
    pointBarLabel.setToolTip(u"Показва оставащащото време, за което трябва да се напише заглавието и плана на урока"_s);
    pointBarLabel.setAccessibleName(u"Оставащо време за точката"_s);

    m_Label_U = {&planCaption, &progressLabel, &pointBarLabel, &topicCaption};
    m_Text_U = {&topic, &pointText, &spare};

    // Hidden service lists.
    auto& service = m_form.add<forms::ListBox>(u"List_Ur"_s, 1);
    service.setGeometry({0, 1680, 375, 630});
    service.setItems(m_package.list(h::List_Ur, 1));
    auto& sorter = m_form.add<forms::ListBox>(u"List_Ur"_s, 2, /*sorted=*/true);
    sorter.setGeometry({360, 1680, 375, 630});
    sorter.setItems(m_package.list(h::List_Ur, 2));
    auto& identity = m_form.add<forms::ListBox>(u"List_Ur"_s, 3);
    identity.setGeometry({720, 1680, 375, 630});
    identity.setItems(m_package.list(h::List_Ur, 3));
    m_Otgowori = &m_form.add<forms::ListBox>(u"Otgowori"_s, 2);
    m_Otgowori->setItems(m_package.list(h::Otgowori, 2));
    for (auto* list : {&service, &sorter, &identity, m_Otgowori})
        list->setVisible(false);
    m_List_Ur = {&plan, &service, &sorter, &identity};

    m_Timer1 = &m_form.add<forms::Timer>(u"Timer1"_s, -1, 100);

    m_Izhod = &m_form.addMenu(u"Izhod"_s, -1, u"Изход"_s);
    m_mnu_Fokus = &m_form.addMenu(u"mnu_Fokus"_s, -1, u"Фокус"_s);
    m_mnu_Cwqt = &m_form.addMenu(u"mnu_Cwqt"_s, -1, u"Цвят/шрифт"_s);
    m_mnu_Wyprosi = &m_form.addMenu(u"mnu_Wyprosi"_s, -1, u"Задачи/Речник"_s);
    m_mnu_Sydyrv_plan = &m_form.addMenu(u"mnu_Sydyrv_plan"_s, -1, u"Информация за урока"_s);
    const char16_t* information[] = {u"Допълнителен материал",
                                     u"Използвана литература & Internet site",
                                     u"Държавни образователни изисквания",
                                     u"Продължителност на урока",
                                     u"Цел на урока",
                                     u"Междупредметни връзки",
                                     u"Вътрешно предметни връзки",
                                     u"Необходими пособия",
                                     u"Ход на урока"};
    for (int i = 1; i <= 9; ++i) {
        m_Sydyrv_pla[static_cast<size_t>(i)] =
            &m_mnu_Sydyrv_plan->addChild(u"Sydyrv_pla"_s, i, QString::fromUtf16(information[i - 1]));
    }
    m_awtor0 = &m_form.addMenu(u"awtor0"_s, -1, u"Автори"_s);
    const char16_t* authors[] = {u"Спонсор", u"Автор на урока", u"За програмата"};
    for (int i = 1; i <= 3; ++i)
        m_awtori[static_cast<size_t>(i)] = &m_awtor0->addChild(u"awtori"_s, i, QString::fromUtf16(authors[i - 1]));

    // The access keys of every menu, in this one table: a letter of the caption, unique on the
    // bar and within each menu (the information menu is also the window's pop-up).
    const std::pair<forms::MenuItem*, char16_t> accessKeys[] = {
        {m_Izhod, u'И'},           {m_mnu_Fokus, u'Ф'},     {m_mnu_Cwqt, u'Ц'},      {m_mnu_Wyprosi, u'З'},
        {m_mnu_Sydyrv_plan, u'Н'}, {m_awtor0, u'А'},        {m_Sydyrv_pla[1], u'Д'}, {m_Sydyrv_pla[2], u'И'},
        {m_Sydyrv_pla[3], u'О'},   {m_Sydyrv_pla[4], u'П'}, {m_Sydyrv_pla[5], u'Ц'}, {m_Sydyrv_pla[6], u'М'},
        {m_Sydyrv_pla[7], u'В'},   {m_Sydyrv_pla[8], u'Н'}, {m_Sydyrv_pla[9], u'Х'}, {m_awtori[1], u'С'},
        {m_awtori[2], u'А'},       {m_awtori[3], u'З'},
    };
    for (const auto& [item, letter] : accessKeys)
        item->setMnemonic(QChar(letter));

    // What each entry does, for a screen reader, as the controls' tooltips say it for theirs.
    m_Izhod->setAccessibleDescription(u"Край на урока: записва отговорите и затваря програмата"_s);
    m_mnu_Fokus->setAccessibleDescription(u"Показва съдържанието на точката в отделен прозорец с едър шрифт"_s);
    m_mnu_Cwqt->setAccessibleDescription(u"Избор на цветове, шрифт и размер на буквите в прозорците на урока"_s);
    m_mnu_Wyprosi->setAccessibleDescription(u"Отваря задачите и речника на урока"_s);
    m_mnu_Sydyrv_plan->setAccessibleDescription(u"Допълнителна информация за урока"_s);
    m_awtor0->setAccessibleDescription(u"Спонсор, автор на урока и програмата"_s);
    for (int i = 1; i <= 9; ++i) {
        m_Sydyrv_pla[static_cast<size_t>(i)]->setAccessibleDescription(u"Показва в полето на точката: "_s
                                                                       + QString::fromUtf16(information[i - 1]));
    }
    for (int i = 1; i <= 3; ++i) {
        m_awtori[static_cast<size_t>(i)]->setAccessibleDescription(u"Показва в полето на точката: "_s
                                                                   + QString::fromUtf16(authors[i - 1]));
    }

    m_Izhod->onClick = [this] { Izhod_Click(); };
    m_mnu_Wyprosi->onClick = [this] { mnu_Wyprosi_Click(); };
    m_mnu_Fokus->onClick = [this] { mnu_Fokus_Click(); };
    m_mnu_Cwqt->onClick = [this] { mnu_Cwqt_Click(); };
    for (int i = 1; i <= 9; ++i)
        m_Sydyrv_pla[static_cast<size_t>(i)]->onClick = [this, i] { Sydyrv_pla_Click(i); };
    for (int i = 1; i <= 3; ++i)
        m_awtori[static_cast<size_t>(i)]->onClick = [this, i] { awtori_Click(i); };
    plan.onClick = [this] { List_Ur_Click(); };
    picture.onClick = [this] { Picture_Ur_Click(); };
    m_Timer1->onTimer = [this] { Timer1_Timer(); };
    m_form.onMouseDown = [this](forms::MouseButton button, int x, int y) { Form_MouseDown(button, x, y); };
    // Closing the window is leaving the lesson: the same question, the same record.
    m_form.onCloseRequest = [this] { Izhod_Click(); };
    m_form.onLoad = [this] { Form_Load(); };
    m_form.onResize = [this] { Form_Resize(); };
}

forms::ListBox& LessonWindow::List_Ur(int i)
{
    return *m_List_Ur.at(static_cast<size_t>(i));
}

namespace {

// Items of the service list `List_Ur(1)`; item 0 is a note, not data.
enum ServiceItem {
    LastChosenTerm = 1,
    RunningTaskMarker = 2,
    TaskTimeLeftAtReturn = 3,
    FocusFontSize = 4,
    FocusSizePosition = 5
};

int wholeNumber(const QString& text)
{
    return design::whole(platform::readNumber(text));
}

}  // namespace

int LessonWindow::lastChosenTerm() const
{
    return wholeNumber(m_List_Ur[1]->item(LastChosenTerm));
}

void LessonWindow::setLastChosenTerm(int position)
{
    m_List_Ur[1]->setItem(LastChosenTerm, QString::number(position));
}

int LessonWindow::runningTaskMarker() const
{
    return wholeNumber(m_List_Ur[1]->item(RunningTaskMarker));
}

void LessonWindow::setRunningTaskMarker(int task)
{
    m_List_Ur[1]->setItem(RunningTaskMarker, QString::number(task));
}

double LessonWindow::taskTimeLeftAtReturn() const
{
    return platform::readNumber(m_List_Ur[1]->item(TaskTimeLeftAtReturn));
}

void LessonWindow::setTaskTimeLeftAtReturn(double seconds)
{
    m_List_Ur[1]->setItem(TaskTimeLeftAtReturn, platform::writePlain(seconds));
}

QString LessonWindow::focusFontSize() const
{
    return m_List_Ur[1]->item(FocusFontSize);
}

void LessonWindow::setFocusFontSize(const QString& size)
{
    m_List_Ur[1]->setItem(FocusFontSize, size);
}

int LessonWindow::focusSizePosition() const
{
    return wholeNumber(m_List_Ur[1]->item(FocusSizePosition));
}

void LessonWindow::setFocusSizePosition(int position)
{
    m_List_Ur[1]->setItem(FocusSizePosition, QString::number(position));
}

forms::TextBox& LessonWindow::Text_U(int i)
{
    return *m_Text_U.at(static_cast<size_t>(i));
}

forms::PictureBox& LessonWindow::Picture_Ur(int i)
{
    Q_ASSERT(i == 0);
    return *m_Picture_Ur;
}

forms::Label& LessonWindow::Label_U(int i)
{
    return *m_Label_U.at(static_cast<size_t>(i));
}

forms::Shape& LessonWindow::Shape_Lenta(int i)
{
    return *m_Shape_Lenta.at(static_cast<size_t>(i));
}

forms::ListBox& LessonWindow::Otgowori(int i)
{
    Q_ASSERT(i == 2);
    return *m_Otgowori;
}

forms::MenuItem& LessonWindow::Sydyrv_pla(int i)
{
    Q_ASSERT(i >= 1 && i <= 9);
    return *m_Sydyrv_pla.at(static_cast<size_t>(i));
}

forms::MenuItem& LessonWindow::awtori(int i)
{
    Q_ASSERT(i >= 1 && i <= 3);
    return *m_awtori.at(static_cast<size_t>(i));
}

int LessonWindow::Read_Setting(Slot slot) const
{
    return package::settingValue(m_Otgowori->items(), package::slotNumber(slot));
}

QString LessonWindow::Greska_Otgowor1(int code, const QString& detail)
{
    return package::askCatalogue(m_messages, package::Catalogue::Lesson, code, detail);
}

std::uint8_t LessonWindow::Current_Drive_Type() const
{
    return static_cast<std::uint8_t>(m_directory.driveType());
}

void LessonWindow::List_Ur_Click()
{
    if (Read_Setting(Slot::Plan) < 1)
        return;
    const QStringList& plan = m_package.list(h::Plan_Sorel, 0);
    const auto n = static_cast<int>(plan.size()) - 1;
    const int k = List_Ur(0).listIndex() + 1;
    // Only a selected entry of the plan has a clock to hand over.
    if (k < 1 || k > MaxPoints)
        return;
    Point_Time[0] = static_cast<std::int16_t>(k);

    // The shown title is the stored entry without its number; the stored entry's index picks the
    // text and the picture. When several entries end in the title the last one wins.
    const QString shown = List_Ur(0).item(k - 1);
    int j = 0;
    for (int i = 0; i <= n; ++i) {
        const QString& entry = plan.at(i);
        if (QStringView(entry).right(shown.size()) == shown) {
            j = i;
            Text_U(1).setText(m_package.text(h::Podtochki, j));
        }
    }

    Point_Picture = std::trunc(platform::readNumber(m_package.item(h::Spi_GR, 3, j)));
    if (Point_Picture > 0) {
        Picture_Ur(0).setPicture(m_package.picture(h::Grafika_G, static_cast<int>(Point_Picture)).source);
        Picture_Source = 1;
    } else {
        Picture_Ur(0).setPicture(m_package.picture(h::Grafika_W, 1).source);
    }

    const auto pk = static_cast<size_t>(k);
    if (Point_Done[pk] == 0) {
        const std::int16_t t = Read_Setting(Slot::ResumePoint) < 1
                                   ? design::toInt16(platform::readNumber(m_package.item(h::Wremena, 2, k)))
                                   : Point_Time[pk];
        Point_Time[pk] = t;
        if (t < 1) {
            // A point without a budget has nothing to count down: it is covered as it is
            // chosen, so that it never blocks the tasks menu or runs the clock below zero.
            Point_Time[pk] = 0;
            pointCovered(k);
        } else {
            Strip_Steps = t;
            Set_Point_Bar(Strip_Row - 2);
        }
    }

    if (Read_Setting(Slot::PlanWhilePointRuns) < 1)
        List_Ur(0).setEnabled(false);
}

void LessonWindow::Picture_Ur_Click()
{
    if (!(Point_Picture >= 1))
        return;
    QStringView store;
    if (Picture_Source == 1)
        store = h::Grafika_G;
    else if (Picture_Source == 2)
        store = h::Grafika_W;
    else
        return;
    const package::Picture picture = m_package.picture(store, static_cast<int>(Point_Picture));
    const QSize natural = PictureWindow::naturalSize(picture);
    const std::int16_t width = design::toInt16(natural.width());
    const int height = natural.height();
    // The whole picture is already in view.
    if (Picture_Ur(0).width() > width && Picture_Ur(0).height() > height)
        return;
    m_pictures.showFullSize(picture, {width, height}, {100, 100});
}

}  // namespace lesson
