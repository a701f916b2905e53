#include "TasksWindow.h"

#include "focus/FocusWindow.h"
#include "lesson/WindowDesign.h"

#include "package/LessonPackage.h"
#include "package/MessageCatalogue.h"
#include "package/Settings.h"
#include "platform/Numbers.h"

using namespace Qt::Literals::StringLiterals;
using forms::rgb;

namespace tasks {

const QString TasksWindow::StoredCaption = u"Задачи и речник към урока по програмиране."_s;
const QString TasksWindow::HintNotice = u"Имате достъп до допълнително упътване за въпроса"_s;
const QString TasksWindow::SolutionRefused = u"Нямате достъп за раглеждане на решението!"_s;
const QString TasksWindow::SavedNotice = u"Записано: "_s;

using package::Slot;

namespace {

constexpr forms::Colour ClockText = rgb(255, 255, 255);

struct BoxDesign {
    int index;
    forms::Rect rect;
    const char16_t* toolTip;
    const char16_t* accessibleName;
    bool locked;
    bool visible;
};

}  // namespace

TasksWindow::TasksWindow(package::LessonPackage& package, lesson::LessonWindow& lesson, ChooserWindow& chooser,
                         focus::FocusWindow& focus, CheckResultsWindow& results, check::Checker& checker,
                         platform::Directory& directory, platform::MessageBoxes& messages)
    : m_package(package),
      m_directory(directory),
      m_messages(messages),
      m_lesson(lesson),
      m_chooser(chooser),
      m_focus(focus),
      m_results(results),
      m_checker(checker)
{
    namespace h = package::holder;
    m_form.setCaption(StoredCaption);
    m_form.setClientSize(11910, 8220);
    m_form.setBackColour(design::WindowBack);
    m_form.setFont(design::fontName(), 12);
    m_form.setAccessibleDescription(u"Задачи, условия, решения и речник на урока"_s);
    m_form.setFitsScreenAtOpening(true);

    // Keyboard order follows the reading order: the picture at the top left, terms, definition,
    // tasks, condition, hint, solution, answer.
    m_Picture_Un = &m_form.add<forms::PictureBox>(u"Picture_Un"_s, 0);
    m_Picture_Un->setGeometry({480, 50, 3300, 2580});
    m_Picture_Un->setToolTip(
        u"Илюстрация към съдържанието на термините, условието/решението на задача. Щракнете с левия клавиш на мишката за мащаб."_s);
    m_Picture_Un->setAccessibleName(u"Илюстрация"_s);
    m_Picture_Un->setBackColour(design::WindowBack);
    m_Picture_Un->setTabIndex(-1);
    // The pictures are drawn larger than the box, for the full-size view; the box shows them whole.
    m_Picture_Un->setFit(forms::PictureFit::Shrink);

    auto& terms = m_form.add<forms::ListBox>(u"List_Un"_s, 0, /*sorted=*/true);
    terms.setGeometry({3820, 50, 7700, 915});
    terms.setToolTip(u" Списък с използваната терминология "_s);
    terms.setAccessibleName(u"Речник: термини"_s);
    terms.setTabIndex(0);

    auto& taskList = m_form.add<forms::ListBox>(u"List_Un"_s, 1);
    taskList.setGeometry({480, 2650, 1125, 915});
    taskList.setToolTip(u" Изберете от списъка желан номер въпрос/задача "_s);
    taskList.setAccessibleName(u"Номера на задачите"_s);
    taskList.setTabIndex(2);

    for (auto* list : {&terms, &taskList}) {
        list->setBackColour(design::BoxBack);
        list->setForeColour(rgb(201, 206, 206));
    }

    const BoxDesign boxes[] = {
        {1,
         {3820, 1000, 7700, 1605},
         u" Определения, дефиниции за използваната терминология  ",
         u"Определение на термина",
         true,
         true},
        {2,
         {1680, 2650, 9850, 1035},
         u" Съдържание на въпроси/условия на задачи  ",
         u"Условие на задачата",
         true,
         true},
        {4, {1680, 3720, 9850, 450}, u" Указания за текущия въпрос/задача  ", u"Указание към задачата", true, true},
        {3, {480, 4245, 11055, 1890}, u" Решение на задача/обяснения на въпроса  ", u"Решение на автора", true, true},
        {0,
         {480, 6150, 11050, 1500},
         u" В това поле се въвежда от обучавания отговора на поставения въпрос/задача  ",
         u"Отговор",
         true,
         true},
        {5, {480, 7680, 3255, 450}, u" Указания за текущия въпрос/задача  ", u"Служебно поле", false, false},
    };
    int tab = 3;
    for (const BoxDesign& design : boxes) {
        auto& box = m_form.add<forms::TextBox>(u"Text_Un"_s, design.index);
        box.setGeometry(design.rect);
        box.setToolTip(QString::fromUtf16(design.toolTip));
        box.setAccessibleName(QString::fromUtf16(design.accessibleName));
        box.setLocked(design.locked);
        box.setVisible(design.visible);
        box.setBackColour(design::BoxBack);
        box.setForeColour(design::BoxText);
        box.setTabIndex(design.index == 1 ? 1 : tab++);
        m_Text_Un[static_cast<size_t>(design.index)] = &box;
        if (design.index <= 4)
            box.onGotFocus = [this, i = design.index] { Text_Un_GotFocus(i); };
    }

    // What is typed here shows in an open focus view of the same answer, and the other way round.
    m_Text_Un[0]->onChange = [this] { m_focus.answerEdited(selectedTask(), Text_Un(0).text()); };

    m_Chasownik_Label = &m_form.add<forms::Label>(u"Chasownik_Label"_s, 0);
    m_Chasownik_Label->setGeometry({480, 3750, 1095, 375});
    m_Chasownik_Label->setToolTip(u" Оставащо време "_s);
    m_Chasownik_Label->setAccessibleName(u"Оставащо време за задачата"_s);
    m_Chasownik_Label->setBackColour(design::WindowBack);
    m_Chasownik_Label->setForeColour(ClockText);

    // Hidden service lists, filled with the package's shipped contents.
    const std::pair<int, const char16_t*> hiddenLists[] = {
        {2, u"Настройки на външния вид"}, {3, u"Отговори по задачи"}, {4, u"Регистър на настройките"}};
    for (const auto& [index, accessible] : hiddenLists) {
        auto& list = m_form.add<forms::ListBox>(u"List_Un"_s, index);
        list.setVisible(false);
        list.setAccessibleName(QString::fromUtf16(accessible));
        list.setItems(m_package.list(h::List_Un, index));
        m_List_Un[static_cast<size_t>(index)] = &list;
    }
    m_List_Un[0] = &terms;
    m_List_Un[1] = &taskList;

    m_Timer_n = &m_form.add<forms::Timer>(u"Timer_n"_s, -1, 100);
    m_Timer_n->setEnabled(false);

    // The status line under the answer field tells what a command did, for a few seconds.
    m_statusLine = &m_form.add<forms::Label>(u"statusLine"_s, -1);
    m_statusLine->setGeometry({480, 7700, 11050, 390});
    m_statusLine->setAccessibleName(u"Състояние"_s);
    m_statusLine->setAccessibleDescription(u"Съобщава какво е направено, например записан файл"_s);
    m_statusLine->setBackColour(design::WindowBack);
    m_statusLine->setForeColour(ClockText);
    m_statusLine->setLive(true);
    m_statusTimer = &m_form.add<forms::Timer>(u"statusTimer"_s, -1, StatusShownMs);
    m_statusTimer->setEnabled(false);
    m_statusTimer->onTimer = [this] { clearStatus(); };
    layOutWithWindow(*m_statusLine);

    m_mnu_IzhodN = &m_form.addMenu(u"mnu_IzhodN"_s, -1, u"Връщане към урока"_s);
    m_mnu_Tip_Wid = &m_form.addMenu(u"mnu_Tip_Wid"_s, -1, u"Ниво/Вид на задачи"_s);
    m_mnu_Pylen_Ekran = &m_form.addMenu(u"mnu_Pylen_Ekran"_s, -1, u"Фокус"_s);
    m_mnu_All_zadachi = &m_form.addMenu(u"mnu_All_zadachi"_s, -1, u"Допълнително"_s);
    m_mnu_All_zadachi->setEnabled(false);
    m_zap_resheshenie = &m_form.addMenu(u"zap_resheshenie"_s, -1, u"Запис"_s);
    m_mnu_ZapReshen[1] = &m_zap_resheshenie->addChild(u"mnu_ZapReshen"_s, 1, u"Запис условие+решение"_s);
    m_mnu_ZapReshen[1]->setVisible(false);
    m_mnu_ZapReshen[2] = &m_zap_resheshenie->addChild(u"mnu_ZapReshen"_s, 2, u"Запис само решение"_s);
    m_mnu_ZapReshen[3] = &m_zap_resheshenie->addChild(u"mnu_ZapReshen"_s, 3, u"Решение на автора"_s);

    terms.onClick = [this] { List_Un_Click(0); };
    m_Picture_Un->onClick = [this] { Picture_Un_Click(); };
    taskList.onClick = [this] { List_Un_Click(1); };
    m_Timer_n->onTimer = [this] { Timer_n_Timer(); };
    m_mnu_IzhodN->setAccessibleDescription(u"Скрива задачите и връща към урока; написаният отговор се пази"_s);
    m_mnu_Tip_Wid->setAccessibleDescription(u"Избор на задача по ниво на сложност и вид на решението"_s);
    m_mnu_Pylen_Ekran->setAccessibleDescription(u"Показва последното избрано поле в отделен прозорец с едър шрифт"_s);
    m_mnu_All_zadachi->setAccessibleDescription(u"Добавя към списъка всички задачи на урока"_s);
    m_zap_resheshenie->setAccessibleDescription(u"Запис на задачата в текстов файл в папката на урока"_s);
    m_mnu_ZapReshen[1]->setAccessibleDescription(u"Записва условието и отговора в текстов файл"_s);
    m_mnu_ZapReshen[2]->setAccessibleDescription(u"Записва само отговора в текстов файл"_s);
    m_mnu_ZapReshen[3]->setAccessibleDescription(u"Записва решението на автора в текстов файл"_s);

    m_mnu_IzhodN->onClick = [this] { mnu_IzhodN_Click(); };
    m_mnu_All_zadachi->onClick = [this] { mnu_All_zadachi_Click(); };
    m_mnu_Tip_Wid->onClick = [this] { mnu_Tip_Wid_Click(); };
    m_mnu_Pylen_Ekran->onClick = [this] { mnu_Pylen_Ekran_Click(); };
    for (int i = 1; i <= 3; ++i)
        m_mnu_ZapReshen[static_cast<size_t>(i)]->onClick = [this, i] { mnu_ZapReshen_Click(i); };

    // The access keys of every menu, in this one table: a letter of the caption, unique on the
    // bar and within each menu. "Допълнително" becomes "+ N задачи", so its letter is in both.
    const std::pair<forms::MenuItem*, char16_t> accessKeys[] = {
        {m_mnu_IzhodN, u'В'},      {m_mnu_Tip_Wid, u'Н'},      {m_mnu_Pylen_Ekran, u'Ф'},  {m_mnu_All_zadachi, u'Д'},
        {m_zap_resheshenie, u'З'}, {m_mnu_ZapReshen[1], u'У'}, {m_mnu_ZapReshen[2], u'М'}, {m_mnu_ZapReshen[3], u'Р'},
    };
    for (const auto& [item, letter] : accessKeys)
        item->setMnemonic(QChar(letter));
    // Closing the window is going back to the lesson: the window is only ever hidden.
    m_form.onCloseRequest = [this] { mnu_IzhodN_Click(); };
    m_form.onLoad = [this] { Form_Load(); };
    m_form.onResize = [this] { Form_Resize(); };
    buildCheck();
}

forms::PictureBox& TasksWindow::Picture_Un(int i)
{
    Q_ASSERT(i == 0);
    return *m_Picture_Un;
}

forms::ListBox& TasksWindow::List_Un(int i)
{
    return *m_List_Un.at(static_cast<size_t>(i));
}

forms::TextBox& TasksWindow::Text_Un(int i)
{
    return *m_Text_Un.at(static_cast<size_t>(i));
}

forms::Label& TasksWindow::Chasownik_Label(int i)
{
    Q_ASSERT(i == 0);
    return *m_Chasownik_Label;
}

forms::MenuItem& TasksWindow::mnu_ZapReshen(int i)
{
    Q_ASSERT(i >= 1 && i <= 3);
    return *m_mnu_ZapReshen.at(static_cast<size_t>(i));
}

int TasksWindow::Read_Task_Setting(Slot slot) const
{
    return package::settingValue(m_List_Un[4]->items(), package::slotNumber(slot));
}

void TasksWindow::showStatus(const QString& text)
{
    m_statusLine->setCaption(text);
    // Shown anew for its full time, also when the same text comes again.
    m_statusTimer->setEnabled(false);
    m_statusTimer->setEnabled(true);
}

void TasksWindow::clearStatus()
{
    m_statusTimer->setEnabled(false);
    m_statusLine->setCaption(QString());
}

QString TasksWindow::Greska_Otgowor2(int code, const QString& detail)
{
    // No task's time passes while the student reads a question.
    const bool running = Timer_n().isEnabled();
    Timer_n().setEnabled(false);
    const QString answer = package::askCatalogue(m_messages, package::Catalogue::Tasks, code, detail);
    Timer_n().setEnabled(running);
    return answer;
}

void TasksWindow::Text_Un_GotFocus(int index)
{
    const auto normal = static_cast<forms::Colour>(
        platform::roundHalfEven(platform::readNumber(m_List_Un[2]->item(look::BoxBackColour))));
    for (int i = 0; i <= 4; ++i)
        Text_Un(i).setBackColour(i == index ? FocusHighlight : normal);
    Focused_Box = static_cast<std::uint8_t>(index);
}

void TasksWindow::Form_Load()
{
    namespace h = package::holder;
    if (List_Un(1).listIndex() < 1) {
        QStringList& hints = m_package.list(h::Wremena, 0);
        QStringList& budgets = m_package.list(h::Wremena, 1);
        if (hints.size() > 1)
            hints[0] = hints.at(1);
        if (budgets.size() > 1)
            budgets[0] = budgets.at(1);
        Current_Task = 1;
        Task_Time_Left = 10;
        Text_Un(0).setLocked(false);
    }
    Text_Un_GotFocus(2);
    // The register still holds its shipped contents here; the lesson window settles this entry
    // once the configuration has been read.
    if (Read_Task_Setting(Slot::SaveConditionAndAnswer) < 1)
        mnu_ZapReshen(1).setEnabled(false);
    // Beside the configuration file and named like it, after the lesson's own identifier.
    m_checkSettings = check::readCheckSettings(m_directory, m_package.item(h::Spi_GR, 2, 0));
    applyCheckSettings();
}

double TasksWindow::number(QStringView holder, int index, int item) const
{
    return platform::readNumber(m_package.item(holder, index, item));
}

int TasksWindow::selectedTask() const
{
    return m_List_Un[1]->listIndex() + 1;
}

}  // namespace tasks
