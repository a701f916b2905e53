#include "TasksWindow.h"

#include "ChooserWindow.h"
#include "focus/FocusWindow.h"
#include "lesson/LessonWindow.h"
#include "lesson/PictureWindow.h"
#include "lesson/WindowDesign.h"

#include "package/LessonPackage.h"
#include "package/MessageCatalogue.h"
#include "package/Settings.h"
#include "platform/Directory.h"
#include "platform/Numbers.h"
#include "platform/Windows1251.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using forms::rgb;

namespace tasks {

const QString TasksWindow::StoredCaption = u"Задачи и речник към урока по програмиране."_s;
const QString TasksWindow::HintNotice = u"Имате достъп до допълнително упътване за въпроса"_s;
const QString TasksWindow::SolutionRefused = u"Нямате достъп за раглеждане на решението!"_s;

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
                         focus::FocusWindow& focus, platform::Directory& directory, platform::MessageBoxes& messages)
    : m_package(package),
      m_directory(directory),
      m_messages(messages),
      m_lesson(lesson),
      m_chooser(chooser),
      m_focus(focus)
{
    namespace h = package::holder;
    m_form.setCaption(StoredCaption);
    m_form.setClientSize(11910, 8220);
    m_form.setBackColour(design::WindowBack);
    m_form.setFont(design::fontName(), 12);
    m_form.setAccessibleDescription(u"Задачи, условия, решения и речник на урока"_s);

    // Keyboard order follows the reading order: the picture at the top left, terms, definition,
    // tasks, condition, hint, solution, answer.
    m_Picture_Un = &m_form.add<forms::PictureBox>(u"Picture_Un"_s, 0);
    m_Picture_Un->setGeometry({480, 50, 3300, 2580});
    m_Picture_Un->setToolTip(
        u"Илюстрация към съдържанието на термините, условието/решението на задача. Щракнете с левия клавиш на мишката за мащаб."_s);
    m_Picture_Un->setAccessibleName(u"Илюстрация"_s);
    m_Picture_Un->setBackColour(design::WindowBack);
    m_Picture_Un->setTabIndex(-1);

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
    // Closing the window is going back to the lesson: the window is only ever hidden.
    m_form.onCloseRequest = [this] { mnu_IzhodN_Click(); };
    m_form.onLoad = [this] { Form_Load(); };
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

QString TasksWindow::Greska_Otgowor2(int code, const QString& detail)
{
    // No task's time passes while the student reads a question.
    const bool running = Timer_n().isEnabled();
    Timer_n().setEnabled(false);
    const QString answer = package::askCatalogue(m_messages, package::Catalogue::Tasks, code, detail);
    Timer_n().setEnabled(running);
    return answer;
}

void TasksWindow::holdAnswerWithoutTasks()
{
    if (List_Un(1).count() > 0)
        return;
    Text_Un(0).setLocked(true);
    m_savingHeldForTasks = zap_resheshenie().isEnabled();
    zap_resheshenie().setEnabled(false);
}

bool TasksWindow::takeFocusAnswer(int task, const QString& text)
{
    if (task < 1 || task != selectedTask() || Text_Un(0).isLocked())
        return false;
    Text_Un(0).setText(text);
    // While the lesson window is in use, every answer lives in the answers store.
    if (!m_form.isVisible())
        List_Un(3).setItem(task, text);
    return true;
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
}

double TasksWindow::number(QStringView holder, int index, int item) const
{
    return platform::readNumber(m_package.item(holder, index, item));
}

int TasksWindow::selectedTask() const
{
    return m_List_Un[1]->listIndex() + 1;
}

// Selecting an entry from code (`setListIndex`) re-enters this handler at once, nested inside the
// caller, as a click would; that is how opening the window, "Допълнително" and the chooser show
// their task. After a "No" the selection is put back from code too, which re-enters this handler
// once more, nested; `m_restoringSelection` makes that inner run return at once, so neither the
// questions nor `Show_Task` run again.
void TasksWindow::List_Un_Click(int index)
{
    namespace h = package::holder;
    if (index == 0) {
        const forms::ListBox& terms = List_Un(0);
        m_lesson.setLastChosenTerm(terms.listIndex());
        const QString chosen = terms.item(terms.listIndex());
        const QStringList& glossary = m_package.list(h::glos_All, 0);
        for (int i = 0; i < glossary.size(); ++i) {
            if (glossary.at(i) == chosen) {
                Text_Un(1).setText(m_package.text(h::Glos, i));
                Chosen_Term = static_cast<std::uint8_t>(i);
            }
        }
        Picture_Mode = 0;
        Show_Item_Picture(Chosen_Term);
        return;
    }
    if (index != 1 || m_restoringSelection)
        return;

    const int t = List_Un(1).listIndex() + 1;
    if (t < 1)
        return;
    // Both questions come before anything changes, so that a "No" to either leaves the task
    // being worked on exactly as it was: answer, clock, lock, hint and solution.
    if (t != Current_Task && !(Confirm_Task_Change() && confirmHarderTask(t))) {
        restoreTaskSelection();
        return;
    }
    if (number(h::Wremena, 1, t) > 0)
        Text_Un(0).setLocked(false);
    Show_Task();
}

bool TasksWindow::Confirm_Task_Change()
{
    return Greska_Otgowor2(2) != u"No"_s;
}

bool TasksWindow::confirmHarderTask(int t)
{
    namespace h = package::holder;
    if (number(h::Wremena, 4, t) > 1 && Read_Task_Setting(Slot::WarnHarderTask) > 0)
        return Greska_Otgowor2(3) == u"Yes"_s;
    return true;
}

void TasksWindow::restoreTaskSelection()
{
    const QScopedValueRollback restoring(m_restoringSelection, true);
    List_Un(1).setListIndex(Current_Task - 1);
}

void TasksWindow::Show_Task()
{
    namespace h = package::holder;
    const int t = selectedTask();
    List_Un(3).setItem(Current_Task, Text_Un(0).text());
    if (m_lesson.runningTaskMarker() != t) {
        Chasownik_Label(0).setCaption(QString());
        Set_Task_Times(1);
    }
    Current_Task = static_cast<std::int16_t>(t);
    m_lesson.setRunningTaskMarker(t);
    for (int i : {2, 3, 4})
        Text_Un(i).setText(QString());
    Picture_Mode = 1;
    Show_Item_Picture(t);

    const QStringList& lines = m_package.list(h::Uslowie_L, t);
    QString condition;
    const auto first = static_cast<int>(number(h::Redowe_L, 1, t));
    const auto end = static_cast<int>(number(h::Redowe_L, 2, t));
    for (int j = first; j < end; ++j)
        condition += u"\r\n"_s + Fn_Decrypt(lines.value(j));
    Text_Un(2).setText(condition);
    Text_Un(0).setText(List_Un(3).item(t));
}

void TasksWindow::Show_Item_Picture(int n)
{
    namespace h = package::holder;
    const double v = number(h::Spi_GR, Picture_Mode, n);
    if (v < 1)
        Picture_Un(0).setPicture(m_package.picture(h::Grafika_W, 1).source);
    else
        Picture_Un(0).setPicture(m_package.picture(h::Grafika_G, design::whole(v)).source);
}

void TasksWindow::Picture_Un_Click()
{
    namespace h = package::holder;
    if (Picture_Un(0).picture() == m_package.picture(h::Grafika_W, 1).source)
        return;
    const int t = selectedTask();
    QString chosen;
    if (Picture_Mode == 0)
        chosen = m_package.item(h::Spi_GR, 0, Chosen_Term);
    else if (Picture_Mode == 1 || platform::readNumber(m_package.item(h::Spi_GR, 2, t)) >= 1
             || platform::readNumber(m_package.item(h::Spi_GR, 1, t)) <= 0)
        chosen = m_package.item(h::Spi_GR, Picture_Mode, t);
    else
        chosen = m_package.item(h::Spi_GR, 1, t);  // a solution without its own picture shows the condition's
    Full_View_Picture = platform::readNumber(chosen);
    const int n = design::whole(Full_View_Picture);
    const package::Picture picture = m_package.picture(h::Grafika_G, n);
    const QSize natural = lesson::PictureWindow::naturalSize(picture);
    if (natural.isEmpty())
        return;
    if (Picture_Un(0).width() > natural.width() && Picture_Un(0).height() > natural.height())
        return;
    m_lesson.pictureWindow().showFullSize(picture, natural, {100, 150});
}

QString TasksWindow::Fn_Decrypt(const QString& text) const
{
    if (Read_Task_Setting(Slot::TaskTextsScrambled) < 1 || text.isEmpty())
        return text;
    QString reversed = text;
    std::reverse(reversed.begin(), reversed.end());
    reversed.chop(1);  // the stored line's first character is not part of the text
    QString out;
    out.reserve(reversed.size());
    int k = 0;
    for (const QChar c : std::as_const(reversed)) {
        k = (k + 1) % ScrambleCycle;
        const auto encoded = platform::cp1251::encode(QStringView(&c, 1));
        const auto code =
            encoded.ok() ? static_cast<unsigned char>(encoded.bytes.at(0)) : static_cast<unsigned char>('?');
        out.append(platform::cp1251::decodeByte(static_cast<unsigned char>(code ^ (k + ScrambleOffset))));
    }
    return out;
}

void TasksWindow::Set_Task_Times(int kind)
{
    namespace h = package::holder;
    const int t = selectedTask();
    const double level = number(h::Wremena, 4, t);
    double m = 1;
    if (level > 1)
        m = 10;
    if (level > 2)
        m = 1000;
    if (kind == 1)
        Task_Time_Left = m * number(h::Wremena, 1, t);
    else if (kind == 2)
        Hint_Threshold = m * number(h::Wremena, 0, t);
}

void TasksWindow::Timer_n_Timer()
{
    namespace h = package::holder;
    const int t = selectedTask();
    if (t < 1 || !Text_Un(3).text().isEmpty())
        return;
    if (Text_Un(0).isLocked()) {
        Task_Time_Left = 0;
        Chasownik_Label(0).setCaption(QString());
        Release_Hint();
        fillSolutionBox(t);
        return;
    }
    if (Task_Time_Left > 0) {
        // Snapped to whole tenths: 0.1 has no exact binary form, and thousands of inexact steps
        // would make the clock read a second short and the time spent a ragged number.
        Task_Time_Left = std::round((Task_Time_Left - 0.1) * 10) / 10;
        const double shown = Task_Time_Left > 0 ? std::floor(Task_Time_Left) : 0;
        Chasownik_Label(0).setCaption(platform::writePlain(shown));
        Set_Task_Times(2);
        const double elapsed = number(h::Wremena, 1, t) - Task_Time_Left;
        Text_Un(5).setText(platform::writePlain(elapsed));
        // The hints-by-time slot is read whole from the lesson's copy of the register.
        const double hintsByTime = platform::roundHalfEven(
            platform::readNumber(m_lesson.Otgowori(2).item(package::slotNumber(Slot::HintsByTime))));
        if (elapsed - Hint_Threshold > -1 && hintsByTime > 0) {
            Release_Hint();
            m_package.list(h::Wremena, 0)[t] = u"0"_s;
        }
    } else {
        Task_Time_Over();
    }
}

void TasksWindow::fillSolutionBox(int t)
{
    if (Read_Task_Setting(Slot::AuthorSolutions) < 1 && t > 1)
        Text_Un(3).setText(SolutionRefused);
    else
        Show_Author_Solution();
}

void TasksWindow::Task_Time_Over()
{
    namespace h = package::holder;
    const int t = selectedTask();
    Text_Un(0).setLocked(true);
    m_package.list(h::Wremena, 1)[t] = u"0"_s;
    m_package.list(h::Wremena, 0)[t] = u"0"_s;
    fillSolutionBox(t);
}

void TasksWindow::Release_Hint()
{
    namespace h = package::holder;
    if (!Text_Un(4).text().isEmpty())
        return;
    const int t = selectedTask();
    const QString notice = HintNotice + u"\r\n"_s;
    const int hintLine = Read_Task_Setting(Slot::TaskTextsScrambled) > 0 ? 1 : 0;
    Text_Un(4).setText(notice + u"\r\n"_s + Fn_Decrypt(m_package.item(h::Uslowie_L, t, hintLine)));
}

void TasksWindow::Show_Author_Solution()
{
    namespace h = package::holder;
    if (!Text_Un(0).isLocked())
        return;
    const int t = selectedTask();
    const QStringList& lines = m_package.list(h::Uslowie_L, t);
    QString solution;
    for (int j = static_cast<int>(number(h::Redowe_L, 2, t)); j < lines.size(); ++j)
        solution += u"\r\n"_s + Fn_Decrypt(lines.at(j));
    Text_Un(3).setText(solution);
    Picture_Mode = 2;
    Show_Item_Picture(t);
}

void TasksWindow::mnu_IzhodN_Click()
{
    List_Un(3).setItem(selectedTask(), Text_Un(0).text());
    // The clock that stops here is the shown task's: coming back to it goes on with its time.
    m_lesson.setRunningTaskMarker(Current_Task);
    Timer_n().setEnabled(false);
    m_lesson.Timer1().setEnabled(true);
    m_lesson.form().show();
    m_lesson.setTaskTimeLeftAtReturn(Task_Time_Left);
    // The chooser picks tasks of this window; it does not stay behind in the lesson.
    m_chooser.form().hide();
    m_form.hide();
}

void TasksWindow::mnu_All_zadachi_Click()
{
    namespace h = package::holder;
    const int remembered = List_Un(1).listIndex();
    List_Un(1).clear();
    const QStringList& taskNumbers = m_package.list(h::Uslowie_L, 0);
    for (qsizetype i = 1; i < taskNumbers.size(); ++i)
        List_Un(1).addItem(taskNumbers.at(i));
    List_Un(1).setListIndex(remembered);
    if (m_savingHeldForTasks && List_Un(1).count() > 0) {
        // Tasks are offered now; the answer field opens when one is chosen.
        zap_resheshenie().setEnabled(true);
        m_savingHeldForTasks = false;
    }
    mnu_All_zadachi().setEnabled(false);
    mnu_All_zadachi().setCaption(u"+0 задачи"_s);
}

void TasksWindow::mnu_Tip_Wid_Click()
{
    namespace h = package::holder;
    forms::ListBox& levels = m_chooser.Wremena(3);
    forms::ListBox& kinds = m_chooser.Wremena(5);
    levels.clear();
    kinds.clear();
    for (int i = 1; i <= List_Un(1).count(); ++i) {
        const QString task = u" за задача "_s + QString::number(i);
        levels.addItem(u"Сложност "_s + m_package.item(h::Wremena, 4, i) + task);
        kinds.addItem(m_package.item(h::Wremena, 6, i) + task);
    }
    m_chooser.form().show();
}

void TasksWindow::chooseTask(int position)
{
    // Selecting runs `List_Un_Click(1)`: the shown task keeps its clock, any other starts afresh,
    // and a "No" changes nothing.
    List_Un(1).setListIndex(position);
}

void TasksWindow::mnu_Pylen_Ekran_Click()
{
    // Only the answer field is the student's own text, and only while it is open for typing;
    // every other box is shown read-only.
    Text_Un(5).setText(Text_Un(Focused_Box).text());
    m_focus.showText(Text_Un(5).text(), /*editable=*/Focused_Box == 0 && !Text_Un(0).isLocked());
}

void TasksWindow::mnu_ZapReshen_Click(int index)
{
    Build_Save_File_Name();
    if (!List_Un(1).isEnabled())
        List_Un(1).setEnabled(true);
    Write_Task_File(index);
}

void TasksWindow::Build_Save_File_Name()
{
    namespace h = package::holder;
    const QString number = QString::number(selectedTask() % 100).rightJustified(2, u'0');
    Save_File_Name = m_package.item(h::Spi_GR, 2, 0) + u"_"_s + number + u".TXT"_s;
}

bool TasksWindow::Write_Task_File(int kind)
{
    QString content;
    switch (kind) {
    case 1:
        content = u"Условие на задачата:\r\n"_s + Text_Un(2).text() + u"Представено решение:\r\n"_s + Text_Un(0).text();
        break;
    case 2:
        content = Text_Un(0).text();
        break;
    case 3:
        content = Text_Un(3).text();
        break;
    default:
        return false;
    }
    const QList<char32_t> odd = platform::cp1251::unencodableCharacters(content);
    if (!odd.isEmpty()) {
        if (Greska_Otgowor2(5, package::standInList(odd)) != u"Yes"_s)
            return false;
        content = platform::cp1251::withStandIns(content);
    }
    // The file is replaced whole or not at all, so a failed save never destroys an earlier one;
    // the student is told what failed, since the work on screen is then not on disk.
    const platform::WriteResult result = m_directory.writeText(Save_File_Name, content);
    if (result.ok())
        return true;
    Greska_Otgowor2(4, package::writeFailureText(Save_File_Name, result));
    return false;
}

}  // namespace tasks
