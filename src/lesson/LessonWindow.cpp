#include "LessonWindow.h"
#include "PictureWindow.h"

#include "appearance/AppearanceWindow.h"
#include "focus/FocusWindow.h"
#include "package/LessonPackage.h"
#include "package/MessageCatalogue.h"
#include "package/Settings.h"
#include "platform/Directory.h"
#include "platform/Numbers.h"
#include "platform/Process.h"
#include "platform/Windows1251.h"
#include "tasks/ChooserWindow.h"
#include "tasks/TasksWindow.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using forms::rgb;

namespace lesson {

const QString LessonWindow::StoredCaption = u"Електронен урок по програмиране."_s;
const QString LessonWindow::PlanLockedText = u"Достъпът до учебния материал е забранен!"_s;
const QString LessonWindow::DictionaryLockedText = u"Достъпът до речника е забранен!"_s;

namespace {

constexpr forms::Colour WindowBack = rgb(128, 0, 0);
constexpr forms::Colour BoxBack = rgb(0, 128, 0);
constexpr forms::Colour BoxText = rgb(8, 0, 0);
constexpr forms::Colour HeadingBack = rgb(192, 0, 0);
constexpr forms::Colour HeadingText = rgb(255, 255, 255);

namespace h = package::holder;
using package::Slot;

// Whole number from a fractional one, halves to even, kept inside 16 bits.
std::int16_t toInt16(double value)
{
    const double rounded = platform::roundHalfEven(value);
    return static_cast<std::int16_t>(std::clamp(rounded, -32768.0, 32767.0));
}

}  // namespace

LessonWindow::LessonWindow(package::LessonPackage& package, tasks::TasksWindow& tasks,
                           tasks::ChooserWindow& chooser, PictureWindow& pictures,
                           appearance::AppearanceWindow& appearance, focus::FocusWindow& focus,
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
    m_form.setBackColour(WindowBack);
    m_form.setFont(u"Times New Roman"_s, 12);
    m_form.setAccessibleDescription(u"Тема, план и съдържание на урока"_s);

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
    picture.setBackColour(WindowBack);
    picture.setTabIndex(2);
    m_Picture_Ur = &picture;

    auto& pointText = m_form.add<forms::TextBox>(u"Text_U"_s, 1);
    pointText.setGeometry({1845, 2505, 9360, 4305});
    pointText.setText(u"Съдържание на избраната точка/подточка от урока\r\n"_s);
    pointText.setToolTip(
        u" Имате ограничено време да запишете темата и плана на урока! Използвайте бутон \"Фокус\""_s);
    pointText.setAccessibleName(u"Съдържание на точката от плана"_s);
    pointText.setTabIndex(3);

    for (auto* box : {&topic, &pointText}) {
        // The student copies these texts down; nothing in them is to be typed over.
        box->setLocked(true);
        box->setBackColour(BoxBack);
        box->setForeColour(BoxText);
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
    pointBarLabel.setToolTip(
        u"Показва оставащащото време, за което трябва да се напише заглавието и плана на урока"_s);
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
    const char16_t* information[] = {
        u"Допълнителен материал",      u"Използвана литература & Internet site",
        u"Държавни образователни изисквания", u"Продължителност на урока",
        u"Цел на урока",               u"Междупредметни връзки",
        u"Вътрешно предметни връзки",  u"Необходими пособия",
        u"Ход на урока"};
    for (int i = 1; i <= 9; ++i) {
        m_Sydyrv_pla[static_cast<size_t>(i)] =
            &m_mnu_Sydyrv_plan->addChild(u"Sydyrv_pla"_s, i, QString::fromUtf16(information[i - 1]));
    }
    m_awtor0 = &m_form.addMenu(u"awtor0"_s, -1, u"Автори"_s);
    const char16_t* authors[] = {u"Спонсор", u"Автор на урока", u"За програмата"};
    for (int i = 1; i <= 3; ++i)
        m_awtori[static_cast<size_t>(i)] = &m_awtor0->addChild(u"awtori"_s, i, QString::fromUtf16(authors[i - 1]));

    // What each entry does, for a screen reader, as the controls' tooltips say it for theirs.
    m_Izhod->setAccessibleDescription(u"Край на урока: записва отговорите и затваря програмата"_s);
    m_mnu_Fokus->setAccessibleDescription(u"Показва съдържанието на точката в отделен прозорец с едър шрифт"_s);
    m_mnu_Cwqt->setAccessibleDescription(u"Избор на цветове, шрифт и размер на буквите в прозорците на урока"_s);
    m_mnu_Wyprosi->setAccessibleDescription(u"Отваря задачите и речника на урока"_s);
    m_mnu_Sydyrv_plan->setAccessibleDescription(u"Допълнителна информация за урока"_s);
    m_awtor0->setAccessibleDescription(u"Спонсор, автор на урока и програмата"_s);
    for (int i = 1; i <= 9; ++i) {
        m_Sydyrv_pla[static_cast<size_t>(i)]->setAccessibleDescription(
            u"Показва в полето на точката: "_s + QString::fromUtf16(information[i - 1]));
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
enum ServiceItem { LastChosenTerm = 1, RunningTaskMarker = 2, TaskTimeLeftAtReturn = 3, FocusFontSize = 4, FocusSizePosition = 5 };

int wholeNumber(const QString& text)
{
    return static_cast<int>(platform::roundHalfEven(platform::readNumber(text)));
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
    return Read_Setting(package::slotNumber(slot));
}

int LessonWindow::Read_Setting(int n) const
{
    return package::settingValue(m_Otgowori->items(), n);
}

QString LessonWindow::Greska_Otgowor1(int code, const QString& detail)
{
    return package::askCatalogue(m_messages, package::Catalogue::Lesson, code, detail);
}

std::uint8_t LessonWindow::Current_Drive_Type() const
{
    return static_cast<std::uint8_t>(m_directory.driveType());
}

void LessonWindow::Form_Load()
{
    Strip_Steps = 1;
    Tick_Count = 0;
    Point_Count = static_cast<std::int16_t>(
        std::min<qsizetype>(m_package.list(h::Plan_Sorel, 0).size() - 1, MaxPoints));

    Build_Layout_Table();
    Read_Configuration_File();

    // Saving is offered only where a student's file can be kept: a removable or a fixed disk.
    const std::uint8_t drive = Current_Drive_Type();
    if (drive < 1 || drive > 2)
        m_tasks.zap_resheshenie().setEnabled(false);

    Apply_Settings();
    m_tasks.holdAnswerWithoutTasks();

    Point_Time[0] = 0;
    for (int i = 1; i <= Point_Count; ++i) {
        Point_Done[static_cast<size_t>(i)] = 0;
        Point_Time[static_cast<size_t>(i)] = toInt16(platform::readNumber(m_package.item(h::Wremena, 2, i)));
    }
    Point_Done[0] = static_cast<std::uint8_t>(Point_Count);

    if (Read_Setting(Slot::TasksFromStart) < 1)
        mnu_Wyprosi().setEnabled(false);

    m_form.setCaption(caption());

    Init_Progress_Bar();
    Picture_Source = 0;
    Fill_Plan_List();

    if (Read_Setting(Slot::MoreTasksMenu) == 1)
        m_tasks.mnu_All_zadachi().setEnabled(true);

    setRunningTaskMarker(0);
}

QString LessonWindow::caption() const
{
    const QStringList& items = m_List_Ur[3]->items();
    const double version = platform::readNumber(items.value(identity::Version)) / 100.0;
    return StoredCaption + u' ' + m_package.item(h::Plan_Sorel, 0, 0) + u"  Версия "_s
           + platform::writeSigned(version) + u" от "_s + items.value(identity::Issued);
}

void LessonWindow::Izhod_Click()
{
    // The lesson clock waits while the student answers, so that going back finds it as it was.
    const bool clockRan = Timer1().isEnabled();
    Timer1().setEnabled(false);
    if (Greska_Otgowor1(2) == u"Yes"_s && Write_Answers_Record())
        m_terminator.terminateNow();
    Timer1().setEnabled(clockRan);
}

QString LessonWindow::answersRecordText() const
{
    QString record = u"Има въведен текст по следните задачи:\r\n"_s;
    const auto tasks = static_cast<int>(m_package.list(h::Uslowie_L, 0).size() - 1);
    for (int i = 1; i <= tasks; ++i) {
        const QString answer = m_tasks.List_Un(3).item(i);
        if (answer.size() > 5)
            record += u"Задача  "_s + QString::number(i) + u"\r\n"_s + answer + u"\r\n"_s;
    }
    return record;
}

bool LessonWindow::Write_Answers_Record()
{
    if (Read_Setting(Slot::AnswersRecord) < 1)
        return true;
    const std::uint8_t drive = Current_Drive_Type();
    if (drive < 1 || drive > 2)
        return true;
    const QString name = m_package.item(h::Adresi, 0, Read_Setting(Slot::TaskTextsScrambled) == 1 ? 0 : 1);
    QString record = answersRecordText();

    // The record is settled before anything ends: characters the code page cannot hold are
    // named, per task, and written as stand-ins only when the student agrees.
    QStringList odd;
    const auto tasks = static_cast<int>(m_package.list(h::Uslowie_L, 0).size() - 1);
    for (int i = 1; i <= tasks; ++i) {
        const QString answer = m_tasks.List_Un(3).item(i);
        const QList<char32_t> characters = platform::cp1251::unencodableCharacters(answer);
        if (answer.size() > 5 && !characters.isEmpty())
            odd << u"Задача  "_s + QString::number(i) + u": "_s + package::standInList(characters);
    }
    if (!odd.isEmpty()) {
        if (Greska_Otgowor1(5, odd.join(u"\r\n"_s)) != u"Yes"_s)
            return false;
        record = platform::cp1251::withStandIns(record);
    }

    for (;;) {
        const platform::WriteResult result = m_directory.writeText(name, record);
        if (result.ok())
            return true;
        const QString failure = package::writeFailureText(name, result);
        switch (package::askCatalogueButton(m_messages, package::Catalogue::Lesson, 4, failure)) {
        case platform::MessageButton::Retry:
            continue;
        case platform::MessageButton::Leave:
            return true;
        default:
            return false;
        }
    }
}

int LessonWindow::ReportFileStatus(const QString& filespec) const
{
    return m_directory.exists(filespec) ? 1 : 0;
}

QString LessonWindow::Unscramble_Short_Text() const
{
    return package::config::unscrambleShortText(Config_Record).value_or(QString());
}

void LessonWindow::Read_Configuration_File()
{
    namespace config = package::config;
    const QString identifier = m_package.item(h::Spi_GR, 2, 0);
    const QString name = config::fileNameFor(identifier);
    if (ReportFileStatus(name) < 1) {
        Greska_Otgowor1(1);
        return;
    }
    if (m_directory.length(name) != config::FileSize) {
        Greska_Otgowor1(3);
        return;
    }
    // Where files carry read-only, hidden and system attributes they are cleared; elsewhere this
    // does nothing and never widens the file's permissions.
    m_directory.clearSpecialAttributes(name);
    const std::optional<QByteArray> contents = m_directory.read(name);
    if (!contents || contents->size() != config::FileSize) {
        Greska_Otgowor1(3);
        return;
    }
    auto record = [&](int r) {
        return config::parseRecord(QByteArrayView(*contents).sliced((r - 1) * config::RecordSize, config::RecordSize));
    };

    Config_Record = record(4);
    if (Config_Record.shortLength > config::ShortTextCapacity) {
        Greska_Otgowor1(3);
        return;
    }
    List_Ur(3).setItem(identity::LessonIdentifier, Unscramble_Short_Text());
    if (List_Ur(3).item(identity::LessonIdentifier) != identifier) {
        Greska_Otgowor1(1);
        return;
    }

    if (config::checkContents(*contents, config::shapeOf(m_package)).verdict != config::Verdict::Accepted) {
        Greska_Otgowor1(3);
        return;
    }

    Config_Record = record(1);
    QStringList& taskNumbers = m_package.list(h::Uslowie_L, 0);
    while (taskNumbers.size() - 1 > Config_Record.count)
        taskNumbers.removeLast();
    for (int w = 1; w <= config::RecordCount; ++w) {
        Config_Record = record(w);
        Apply_Configuration_Record(w);
    }
}

void LessonWindow::Apply_Configuration_Record(int w)
{
    namespace config = package::config;
    const auto& e = Config_Record.entries;
    const int taskCount = static_cast<int>(m_package.list(h::Uslowie_L, 0).size() - 1);
    const int n = Config_Record.count;
    switch (w) {
    case 1: {
        forms::ListBox& tasksCopy = m_tasks.List_Un(4);
        tasksCopy.clear();
        tasksCopy.addItem(u" "_s);
        for (int i = 0; i < config::EntryCount; ++i) {
            // The remainder keeps the dividend's sign: an odd negative entry gives "-1", read as 0.
            const QString flag = QString::number(e[static_cast<size_t>(i)] % 2);
            Otgowori(2).setItem(i + 1, flag);
            tasksCopy.addItem(flag);
        }
        break;
    }
    case 2: {
        QStringList& levels = m_package.list(h::Wremena, 4);
        for (int i = 0; i < std::min(taskCount, config::EntryCount); ++i)
            levels[i + 1] = QString::number(e[static_cast<size_t>(i)] % 10);
        QStringList& taskNumbers = m_package.list(h::Uslowie_L, 0);
        taskNumbers[0] = QString::number(n);
        forms::ListBox& offered = m_tasks.List_Un(1);
        offered.clear();
        for (int i = 1; i <= n; ++i)
            offered.addItem(taskNumbers.at(i));
        // Item 0 is the count, so the list is always one short: "+ 0 задачи" says all are offered.
        if (offered.count() < taskNumbers.size()) {
            m_tasks.mnu_All_zadachi().setCaption(
                u"+ "_s + QString::number(taskNumbers.size() - offered.count() - 1) + u" задачи"_s);
        }
        break;
    }
    case 3: {
        QStringList& hints = m_package.list(h::Wremena, 0);
        for (int i = 0; i < std::min(taskCount, config::EntryCount); ++i)
            hints[i + 1] = QString::number(e[static_cast<size_t>(i)]);
        List_Ur(3).setItem(identity::Version, platform::writeSigned(n));
        break;
    }
    case 4: {
        QStringList& budgets = m_package.list(h::Wremena, 1);
        for (int i = 0; i < std::min(taskCount, config::EntryCount); ++i)
            budgets[i + 1] = QString::number(e[static_cast<size_t>(i)]);
        List_Ur(3).setItem(identity::LessonIdentifier, Unscramble_Short_Text());
        List_Ur(3).setItem(identity::Issued, platform::writeSigned(n));
        break;
    }
    case 5: {
        const int points = static_cast<int>(m_package.list(h::Plan_Sorel, 0).size() - 1);
        QStringList& reading = m_package.list(h::Wremena, 2);
        for (int i = 0; i < std::min(points, config::EntryCount); ++i) {
            while (reading.size() <= i + 1)
                reading.append(QString());
            const qsizetype characters = m_package.text(h::Podtochki, i + 1).size();
            reading[i + 1] = platform::writePlain(config::readingBudget(characters, e[static_cast<size_t>(i)]));
        }
        break;
    }
    default:
        break;
    }
}

void LessonWindow::Apply_Settings()
{
    if (Read_Setting(Slot::TaskList) < 1)
        m_tasks.List_Un(1).setEnabled(false);
    if (Read_Setting(Slot::TaskClockShown) < 1)
        m_tasks.Chasownik_Label(0).setVisible(false);

    Fill_Term_List();

    if (Read_Setting(Slot::Dictionary) < 1) {
        m_tasks.List_Un(0).setEnabled(false);
        m_tasks.Text_Un(1).setText(DictionaryLockedText);
    } else {
        m_tasks.List_Un(0).setListIndex(lastChosenTerm());
    }

    // The hints-by-time slot off would align the hint-time list's selection with the budget list's; the time
    // lists carry no selection in this program (nothing reads one), so there is nothing to align.

    if (Read_Setting(Slot::ColourAndFontMenu) < 1)
        mnu_Cwqt().setEnabled(false);
    if (Read_Setting(Slot::ChooserLevels) < 1)
        m_chooser.Wremena(3).setEnabled(false);
    if (Read_Setting(Slot::ChooserKinds) < 1)
        m_chooser.Wremena(5).setEnabled(false);
    if (Read_Setting(Slot::ExtraMaterial) < 1)
        Sydyrv_pla(1).setEnabled(false);
    if (Read_Setting(Slot::Plan) < 1) {
        List_Ur(0).setEnabled(false);
        Text_U(1).setText(PlanLockedText);
    }
    if (Read_Setting(Slot::SaveAnswerOnly) < 1)
        m_tasks.mnu_ZapReshen(2).setEnabled(false);
    if (Read_Setting(Slot::PointBar) < 1) {
        Shape_Lenta(0).setVisible(false);
        Shape_Lenta(1).setVisible(false);
    }

    // The condition-and-answer slot settles the entry both ways, whatever the tasks window's load step decided.
    const bool conditionAndAnswer = Read_Setting(Slot::SaveConditionAndAnswer) >= 1;
    m_tasks.mnu_ZapReshen(1).setVisible(conditionAndAnswer);
    m_tasks.mnu_ZapReshen(1).setEnabled(conditionAndAnswer);

    // Slots 19 to 23 each close two information entries: the one they name and the one two on.
    const std::pair<Slot, int> informationSlots[] = {{Slot::InfoStandardsAndProgress, 3},
                                                     {Slot::InfoDuration, 4},
                                                     {Slot::InfoInnerLinks, 5},
                                                     {Slot::InfoAids, 6},
                                                     {Slot::InfoCourse, 7}};
    for (const auto& [slot, i] : informationSlots) {
        if (Read_Setting(slot) < 1) {
            Sydyrv_pla(i).setEnabled(false);
            Sydyrv_pla(i + 2).setEnabled(false);
        }
    }
    for (int i = 1; i <= 9; ++i) {
        if (m_package.text(h::Dopyln_M, i).isEmpty())
            Sydyrv_pla(i).setEnabled(false);
    }
    if (Read_Setting(Slot::FocusView) < 1) {
        mnu_Fokus().setEnabled(false);
        m_tasks.mnu_Pylen_Ekran().setEnabled(false);
    }
}

void LessonWindow::Fill_Term_List()
{
    const QStringList& terms = m_package.list(h::glos_All, 0);
    for (qsizetype i = 1; i < terms.size(); ++i)
        m_tasks.List_Un(0).addItem(terms.at(i));
}

void LessonWindow::Fill_Plan_List()
{
    const QStringList& plan = m_package.list(h::Plan_Sorel, 0);
    qsizetype c = plan.size();
    for (qsizetype i = 1; i < plan.size(); ++i) {
        if (plan.at(i).size() < 7)
            --c;
        else
            List_Ur(2).addItem(plan.at(i));
    }
    for (int i = 1; i < c; ++i)
        List_Ur(0).addItem(List_Ur(2).item(i).mid(4));

    Text_U(0).setText(plan.value(0));

    Point_Picture = std::trunc(platform::readNumber(m_package.item(h::Spi_GR, 3, 0)));
    if (Point_Picture > 0) {
        Picture_Ur(0).setPicture(m_package.picture(h::Grafika_G, static_cast<int>(Point_Picture)).source);
        Picture_Source = 1;
    } else {
        Picture_Ur(0).setPicture(m_package.picture(h::Grafika_W, 1).source);
    }
}

std::array<forms::Control*, 21> LessonWindow::layoutControls()
{
    return {&Text_U(0),          &Text_U(1),          &m_tasks.Text_Un(0), &m_tasks.Text_Un(1),
            &m_tasks.Text_Un(2), &m_tasks.Text_Un(3), &m_tasks.Text_Un(4), &Label_U(0),
            &Label_U(1),         &Label_U(2),         &Label_U(3),         &m_tasks.Chasownik_Label(0),
            &Picture_Ur(0),      &m_tasks.Picture_Un(0), &List_Ur(0),      &m_tasks.List_Un(0),
            &m_tasks.List_Un(1), &Shape_Lenta(0),     &Shape_Lenta(1),     &Shape_Lenta(2),
            &Shape_Lenta(3)};
}

void LessonWindow::Build_Layout_Table()
{
    // The tasks window's controls are measured here too, so it is created (and loaded) now.
    m_tasks.form().load();

    Layout_Last = {};
    Layout_Last[1] = 1;
    Layout_Last[2] = 3;
    Layout_Last[3] = 0;
    Layout_Last[4] = 0;
    Layout_Last[5] = 3;
    Layout_Last[11] = 4;
    Layout_Last[12] = 0;
    Layout_Last[13] = 0;
    Layout_Last[14] = 1;

    const auto sw = static_cast<float>(m_form.clientWidth());
    const auto sh = static_cast<float>(m_form.clientHeight());
    const auto controls = layoutControls();
    for (size_t row = 0; row < controls.size(); ++row) {
        const forms::Rect& r = controls[row]->geometry();
        Layout_Table[row] = {sw / static_cast<float>(r.left), sh / static_cast<float>(r.top),
                             sw / static_cast<float>(r.width), sh / static_cast<float>(r.height)};
    }
    Strip_Row = 17;

    // The bars' first geometry, without moving on the row or the step count.
    Set_Point_Bar(Strip_Row);
    measureProgressBar(Strip_Row + 2);
}

void LessonWindow::Form_Resize()
{
    const auto sw = static_cast<float>(m_form.clientWidth());
    const auto sh = static_cast<float>(m_form.clientHeight());
    const auto controls = layoutControls();
    for (size_t row = 0; row < controls.size(); ++row) {
        const auto& t = Layout_Table[row];
        auto whole = [](float v) { return static_cast<int>(platform::roundHalfEven(v)); };
        controls[row]->setGeometry({whole(sw / t[0]), whole(sh / t[1]), whole(sw / t[2]), whole(sh / t[3])});
    }

    // The bars show the clock, not their laid-out rectangles: measure them again at the new size
    // and bring back what they showed, the running point's seconds used and the points covered.
    // Otherwise the next step would apply the old size's values to the new rectangles.
    auto whole = [](float v) { return static_cast<int>(platform::roundHalfEven(v)); };
    auto& g = Strip_Geometry;
    const int pointBarRow = 17;  // Shape_Lenta(0) in the layout table; the progress bar two rows on
    Set_Point_Bar(pointBarRow);
    const int p = List_Ur(0).listIndex() + 1;
    int used = 0;
    if (Point_Time[0] != 0 && p >= 1 && p <= MaxPoints)
        used = std::clamp(Strip_Steps - Point_Time[static_cast<size_t>(p)], 0, std::max<int>(Strip_Steps, 0));
    for (int second = 0; second < used; ++second) {
        g[strip::ElapsedTop] -= g[strip::SecondStep];
        g[strip::RemainingHeight] -= g[strip::SecondStep];
        if (g[strip::RemainingHeight] < 1)
            g[strip::RemainingHeight] = 0;
        g[strip::ElapsedHeight] += g[strip::SecondStep];
    }
    Shape_Lenta(0).setHeight(whole(g[strip::RemainingHeight]));
    Shape_Lenta(1).setTop(whole(g[strip::ElapsedTop]));
    Shape_Lenta(1).setHeight(whole(g[strip::ElapsedHeight]));

    const float covered = g[strip::PointsCovered];
    measureProgressBar(pointBarRow + 2);
    for (float step = 0; step < covered; ++step) {
        g[strip::PointsCovered] += 1;
        g[strip::MaterialLeft] += g[strip::PointStep];
        g[strip::MaterialWidth] -= g[strip::PointStep];
        if (g[strip::MaterialWidth] < 10)
            g[strip::MaterialWidth] = 0;
        g[strip::CoveredWidth] += g[strip::PointStep];
    }
    Shape_Lenta(2).setLeft(whole(g[strip::MaterialLeft]));
    Shape_Lenta(2).setWidth(whole(g[strip::MaterialWidth]));
    Shape_Lenta(3).setWidth(whole(g[strip::CoveredWidth]));
}

void LessonWindow::Set_Point_Bar(int row)
{
    const auto sh = static_cast<float>(m_form.clientHeight());
    const auto r = static_cast<size_t>(row);
    Strip_Geometry[strip::ElapsedTop] = sh / Layout_Table[r + 1][1];
    Strip_Geometry[strip::RemainingHeight] = sh / Layout_Table[r][3];
    Strip_Geometry[strip::ElapsedHeight] = sh / Layout_Table[r + 1][3];
    // A budget below one second is outside the lesson's data; never divide by it.
    Strip_Geometry[strip::SecondStep] = static_cast<float>(static_cast<long>(platform::roundHalfEven(Strip_Geometry[strip::RemainingHeight]))
                                            / std::max<long>(Strip_Steps, 1));
}

void LessonWindow::Init_Progress_Bar()
{
    if (Read_Setting(Slot::PointBar) > 0)
        Strip_Steps = 10;
    Set_Point_Bar(Strip_Row);
    Strip_Row = static_cast<std::uint8_t>(Strip_Row + 2);
    measureProgressBar(Strip_Row);
}

void LessonWindow::measureProgressBar(int row)
{
    const auto sw = static_cast<float>(m_form.clientWidth());
    const auto r = static_cast<size_t>(row);
    Strip_Geometry[strip::MaterialLeft] = sw / Layout_Table[r][0];
    Strip_Geometry[strip::MaterialWidth] = sw / Layout_Table[r][2];
    Strip_Geometry[strip::CoveredWidth] = sw / Layout_Table[r + 1][2];
    Strip_Geometry[strip::PointsCovered] = 0;
    // Each covered point moves the same width from red to green.
    Strip_Geometry[strip::PointStep] = static_cast<float>(static_cast<long>(platform::roundHalfEven(Strip_Geometry[strip::MaterialWidth]))
                                            / std::max<long>(Point_Count, 1));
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
                                   ? toInt16(platform::readNumber(m_package.item(h::Wremena, 2, k)))
                                   : Point_Time[pk];
        Point_Time[pk] = t;
        if (t < 1) {
            // A point without a budget has nothing to count down: it is covered as it is
            // chosen, so that it never blocks the tasks menu or runs the clock below zero.
            Point_Time[pk] = 0;
            Point_Covered(k);
        } else {
            Strip_Steps = t;
            Set_Point_Bar(Strip_Row - 2);
        }
    }

    if (Read_Setting(Slot::PlanWhilePointRuns) < 1)
        List_Ur(0).setEnabled(false);
}

void LessonWindow::Timer1_Timer()
{
    ++Tick_Count;
    if (Tick_Count % 10 == 0)
        Clock_Second();
}

void LessonWindow::Clock_Second()
{
    if (Point_Time[0] == 0)
        return;
    const int p = List_Ur(0).listIndex() + 1;
    // The clock counts only a selected point of the plan.
    if (p < 1 || p > MaxPoints)
        return;
    const auto pp = static_cast<size_t>(p);
    if (Point_Time[pp] <= 0) {
        Stop_Point_Bar();
        return;
    }
    if (Read_Setting(Slot::PointBar) > 0) {
        Shape_Lenta(0).setVisible(true);
        Shape_Lenta(1).setVisible(true);
        mnu_Wyprosi().setEnabled(false);
    }
    --Point_Time[pp];

    auto& g = Strip_Geometry;
    g[strip::ElapsedTop] -= g[strip::SecondStep];
    g[strip::RemainingHeight] -= g[strip::SecondStep];
    if (g[strip::RemainingHeight] < 1)
        g[strip::RemainingHeight] = 0;
    g[strip::ElapsedHeight] += g[strip::SecondStep];
    auto whole = [](float v) { return static_cast<int>(platform::roundHalfEven(v)); };
    Shape_Lenta(0).setHeight(whole(g[strip::RemainingHeight]));
    Shape_Lenta(1).setTop(whole(g[strip::ElapsedTop]));
    Shape_Lenta(1).setHeight(whole(g[strip::ElapsedHeight]));

    // The bar stays on screen until the next second hides it.
    if (Point_Time[pp] == 0)
        Point_Covered(p);
}

void LessonWindow::Point_Covered(int p)
{
    Point_Done[static_cast<size_t>(p)] = 1;
    if (Point_Done[0] > 0)
        --Point_Done[0];
    if (Point_Done[0] == 0)
        mnu_Wyprosi().setEnabled(true);
    if (Read_Setting(Slot::TasksFromStart) == 1)
        mnu_Wyprosi().setEnabled(true);
    Advance_Progress();
}

void LessonWindow::Stop_Point_Bar()
{
    Shape_Lenta(0).setVisible(false);
    Shape_Lenta(1).setVisible(false);
    List_Ur(0).setEnabled(true);
}

void LessonWindow::Advance_Progress()
{
    if (Read_Setting(Slot::InfoStandardsAndProgress) < 1) {
        Shape_Lenta(2).setVisible(false);
        Shape_Lenta(3).setVisible(false);
        return;
    }
    Shape_Lenta(2).setVisible(true);
    Shape_Lenta(3).setVisible(true);
    Label_U(1).setToolTip(
        u" Лявата (зелената) част представя какъв материал от плана е преминат, а дясната (червената) оставащият "_s);

    auto& g = Strip_Geometry;
    if (g[strip::PointsCovered] > static_cast<float>(Point_Count - 1))
        return;
    g[strip::PointsCovered] += 1;
    g[strip::MaterialLeft] += g[strip::PointStep];
    g[strip::MaterialWidth] -= g[strip::PointStep];
    if (g[strip::MaterialWidth] < 10) {
        g[strip::MaterialWidth] = 0;
        Shape_Lenta(2).setVisible(false);
    }
    g[strip::CoveredWidth] += g[strip::PointStep];
    auto whole = [](float v) { return static_cast<int>(platform::roundHalfEven(v)); };
    Shape_Lenta(2).setLeft(whole(g[strip::MaterialLeft]));
    Shape_Lenta(2).setWidth(whole(g[strip::MaterialWidth]));
    Shape_Lenta(3).setWidth(whole(g[strip::CoveredWidth]));
}

void LessonWindow::Sydyrv_pla_Click(int i)
{
    Text_U(1).setText(m_package.text(h::Dopyln_M, i));
    // Without a picture of their own the information texts leave the point's picture in place.
    const package::Picture information = m_package.picture(h::Grafika_W, 3);
    if (information != m_package.picture(h::Grafika_W, 1)) {
        Picture_Ur(0).setPicture(information.source);
        Point_Picture = 3;
        Picture_Source = 2;
    }
}

void LessonWindow::awtori_Click(int i)
{
    Text_U(1).setText(m_package.text(h::Reklama_Par, i));
    if (i == 1) {
        Point_Picture = 2;
        Picture_Source = 2;
        Picture_Ur(0).setPicture(m_package.picture(h::Grafika_W, 2).source);
    }
}

void LessonWindow::Form_MouseDown(forms::MouseButton button, int /*x*/, int /*y*/)
{
    if (button == forms::MouseButton::Right)
        m_form.popupMenu(mnu_Sydyrv_plan());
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
    const std::int16_t width = toInt16(natural.width());
    const int height = natural.height();
    // The whole picture is already in view.
    if (Picture_Ur(0).width() > width && Picture_Ur(0).height() > height)
        return;
    m_pictures.Show_Full_Size(picture, {width, height}, {100, 100});
}

void LessonWindow::mnu_Wyprosi_Click()
{
    Timer1().setEnabled(false);
    m_form.hide();
    m_tasks.Timer_n().setEnabled(true);
    forms::ListBox& taskList = m_tasks.List_Un(1);
    if (taskList.listIndex() < 0) {
        // Selecting runs the task window's handling at once: the first task is shown, without the
        // difficulty question, since the student has chosen nothing yet; its clock is the one
        // that runs.
        taskList.setListIndex(0);
        setRunningTaskMarker(taskList.listIndex() + 1);
    }
    m_tasks.form().show();
}

void LessonWindow::mnu_Fokus_Click()
{
    // The text goes through the spare box, as the tasks window's goes through its transfer field.
    Text_U(2).setText(Text_U(1).text());
    m_focus.Show_Text(Text_U(2).text(), /*editable=*/false);
}

void LessonWindow::mnu_Cwqt_Click()
{
    // An open colour window holds the student's unsaved mix: seeding the list again would make
    // "Запис" apply colours that the window no longer shows. It only comes to the front.
    if (m_appearance.form().isVisible()) {
        m_appearance.form().show();
        return;
    }
    Prepare_Appearance();
    // Already shown by the step above; showing again only brings it to the front.
    m_appearance.form().show();
}

void LessonWindow::Prepare_Appearance()
{
    forms::ListBox& look = m_tasks.List_Un(2);
    const forms::TextBox& box = Text_U(0);
    look.setItem(tasks::look::FontName, box.fontName());
    // Decimal text with '.', so that the number reader takes the whole size back.
    look.setItem(tasks::look::FontSize, platform::writePlain(std::round(box.fontSize() * 10000.0) / 10000.0));
    look.setItem(tasks::look::WindowColour, QString::number(m_form.backColour()));
    look.setItem(tasks::look::BoxTextColour, QString::number(box.foreColour()));
    look.setItem(tasks::look::BoxBackColour, QString::number(box.backColour()));
    look.setItem(tasks::look::ButtonColour, QString::number(Label_U(3).backColour()));
    m_appearance.form().show();
}

}  // namespace lesson
