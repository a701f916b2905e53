/*
 * Drives the lesson setup window the way a teacher would, with mouse clicks and typed keys, and
 * checks what the model holds, what labels say, the file that saving writes, and what a screen
 * reader or access key reaches. Small helpers find widgets by object name or accessible name,
 * bring every enclosing tab page forward so focus and keys reach the widget, and type into table
 * cells and line edits so the text replaces what was there. Each test builds its own SetupWindow
 * over a fresh QTemporaryDir, so no state carries from one test to the next. One test hands the
 * saved file to LessonFixture to show the player reads it back, and the folder-button test uses
 * FreshUser to move HOME and the XDG places into a temporary root.
 */
#include "setupui/SetupWindow.h"
#include "support/FindWidget.h"

#include "support/LessonFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
namespace h = package::holder;

namespace {

using testsupport::byName;

// findChild searches all descendants by objectName and gives nullptr when nothing matches, so
// callers QVERIFY the result before using it.
template <typename W>
W* byObject(QWidget& window, const QString& objectName)
{
    return window.findChild<W*>(objectName);
}

QString labelText(QWidget& window, const QString& objectName)
{
    QLabel* label = byObject<QLabel>(window, objectName);
    // When the label is missing, the text says which label is missing, so a failing contains()
    // prints a useful message instead of dereferencing null.
    return label ? label->text() : u"(no label %1)"_s.arg(objectName);
}

// Shows the page that holds `widget` in every tab widget above it.
void bringForward(QWidget* widget)
{
    // A tab page's parent is the tab widget's internal stack, and the stack's parent is the
    // QTabWidget, hence the check on the grandparent. Walking all the way up makes the current
    // page at every level show the branch that leads to `widget`.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            tabs->setCurrentWidget(w);
    }
}

// Types into a table cell as a teacher does: the cell chosen, F2, the old text replaced, Enter.
void typeIntoCell(QTableWidget* table, int row, int column, const QString& typed)
{
    // F2 only opens an editor on a table that is shown and has focus, so its tab page is brought
    // forward first.
    bringForward(table);
    table->setFocus();
    table->setCurrentCell(row, column);
    QTest::keyClick(table, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    // The editor is found through the focus, which moves to it when F2 opens the cell for editing.
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    // Ctrl+A followed by Delete empties the editor, so the typed text replaces the cell instead of
    // being added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // Return commits the editor. Waiting until focus has left it ensures the item text and the
    // model reflect the commit before the caller reads them.
    QTRY_VERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
}

// Clears the field and sends the text one key at a time, with no Return. The checks after it
// therefore depend on the window reacting to the typing itself.
void typeIntoField(QLineEdit* edit, const QString& typed)
{
    bringForward(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, typed);
}

// Points HOME and the XDG configuration places into `root` while it lives.
class FreshUser {
public:
    // Has the same effect as the FreshUser in the start test, except that it creates no directory;
    // the caller makes home/.config itself.
    explicit FreshUser(const QString& root)
    {
        for (const auto& [name, value] : {std::pair{"HOME", u"/home"_s},
                                          {"XDG_CONFIG_HOME", u"/home/.config"_s},
                                          {"XDG_CONFIG_DIRS", u"/etc-xdg"_s}}) {
            // The value and whether the variable was set are kept apart, so a variable that was
            // set to an empty value is restored as empty.
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qputenv(name, QFile::encodeName(root + value));
        }
    }
    ~FreshUser()
    {
        for (const Saved& saved : m_saved) {
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }
    FreshUser(const FreshUser&) = delete;
    FreshUser& operator=(const FreshUser&) = delete;

private:
    struct Saved {
        // Points at the string literals in the constructor's list, which live for the whole
        // program.
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_saved;
};

}  // namespace

class TestSetupWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void presetLevelSaveAndThePlayerTakesIt();
    void everyControlIsNamedAndDescribed();
    void accessKeysDifferOnEveryPage();
    void everyInputFieldShowsWhatTheModelHolds_data();
    void everyInputFieldShowsWhatTheModelHolds();
    void dateEditorShowsTheStoredForm();
    void settingsListFitsAndFoldsTheIdleOnes();
    void examPresetMarksTheSolutionsShown();
    void classViewShowsTheSelectedText();
    void menuFolderButtonOpensTheLessonFolder_data();
    void menuFolderButtonOpensTheLessonFolder();
};

// Row 2, column 3 of the tasks table is task 3's level, since rows count tasks from zero. Before
// anything is saved, the verdict warns that the lesson opens locked without the file.
void TestSetupWindow::presetLevelSaveAndThePlayerTakesIt()
{
    QTemporaryDir dir;
    setupui::SetupWindow window(dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY2(labelText(window, u"verdict"_s).contains(u"ако файлът липсва, урокът се отваря заключен"_s),
             qPrintable(labelText(window, u"verdict"_s)));

    auto* exam = byName<QAbstractButton>(window, u"Изпит: без подсказки и решения"_s);
    QVERIFY(exam);
    QTest::mouseClick(exam, Qt::LeftButton);
    // After the Exam preset, setting 5 is unchecked, setting 10 is checked, and setting 31 cannot
    // be changed.
    QVERIFY(!byName<QCheckBox>(window, setup::settingSentence(5))->isChecked());
    QVERIFY(byName<QCheckBox>(window, setup::settingSentence(10))->isChecked());
    QVERIFY(!byName<QCheckBox>(window, setup::settingSentence(31))->isEnabled());

    // Task 3's level, typed into its cell with the keyboard.
    auto* tasks = byName<QTableWidget>(window, u"Задачи"_s);
    QVERIFY(tasks);
    // The window must be active for the keys typed into the cell to be delivered to it.
    tasks->window()->activateWindow();
    typeIntoCell(tasks, 2, 3, u"2"_s);
    QCOMPARE(window.model().level(3), 2);
    // The hint comes after 10 × H, as the player's clock counts it; 10 × 3100 s is beyond any lesson.
    QCOMPARE(tasks->item(2, 6)->text(), setup::minutesSeconds(10 * window.model().hint(3)) + u" (×10)"_s);
    // A budget of 3100 s is shown with a "practically unlimited" text instead of a time.
    QCOMPARE(window.model().budget(3), 3100);
    QCOMPARE(tasks->item(2, 7)->text(), u"практически без ограничение"_s);
    // The typed change marks the window modified; saving must clear that flag.
    QVERIFY(window.isModified());

    QTest::mouseClick(byName<QAbstractButton>(window, u"Запиши"_s), Qt::LeftButton);
    QVERIFY2(window.statusText().contains(u"приложи всички стойности"_s), qPrintable(window.statusText()));
    QVERIFY(!window.isModified());

    QFile file(dir.filePath(u"FUNC96.UFG"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The saved bytes are given to a LessonFixture as its FUNC96.UFG. Starting the session must
    // raise no message, and each setting the preset chose must read back as the player sees it.
    LessonFixture f;
    f.directory.putFile(u"FUNC96.UFG"_s, file.readAll());
    f.session->start();
    QCOMPARE(f.messages.requests().size(), 0);
    QCOMPARE(f.lesson().Read_Setting(package::Slot::HintsByTime), 0);
    QCOMPARE(f.tasks().Read_Task_Setting(package::Slot::AuthorSolutions), 0);
    QCOMPARE(f.lesson().Read_Setting(package::Slot::Plan), 1);
    QCOMPARE(f.lesson().Read_Setting(package::Slot::WarnHarderTask), 1);
    QCOMPARE(f.lesson().Read_Setting(package::Slot::TaskTextsScrambled), 0);
    // The package keeps the typed level, "2", in column 3 of task row 4. Column 4 must keep the
    // last digit of the shipped level, or "0" when that level is a multiple of 10.
    QCOMPARE(f.session->package().item(h::Wremena, 4, 3), u"2"_s);
    QCOMPARE(f.session->package().item(h::Wremena, 4, 4),
             window.model().lesson().shipped.levels[3] % 10 == 0
                 ? u"0"_s
                 : QString::number(window.model().lesson().shipped.levels[3] % 10));

    // Opened again, the window shows what was saved.
    setupui::SetupWindow again(dir.path());
    QCOMPARE(again.model().description(), window.model().description());
    QCOMPARE(labelText(again, u"verdict"_s), u"Урокът ще приеме този файл."_s);
}

// Walks every control as a screen reader meets it: each has a name and a description, no name
// is a bare number ("Слот 5"), and nothing a teacher reads speaks of slots, message numbers or
// settings files.
void TestSetupWindow::everyControlIsNamedAndDescribed()
{
    QTemporaryDir dir;
    setupui::SetupWindow window(dir.path());
    window.openClass(dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // bareNumber only catches names that begin with the slot word and a number. foreignWords
    // catches the slot word anywhere, a message word followed by a number, and ".conf" or ".UFG"
    // as a word ending.
    static const QRegularExpression bareNumber(u"^\\s*(слот|slot)\\s*\\d+"_s,
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression foreignWords(u"слот|съобщение \\d|\\.conf\\b|\\.UFG\\b"_s,
                                                 QRegularExpression::CaseInsensitiveOption);
    QStringList faults;
    int checked = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Widgets counted as controls are buttons, spin boxes, scroll areas (which include tables
        // and text views), tab widgets, line edits and labels. A widget with no parent, the window
        // itself, is skipped.
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
                             || qobject_cast<QAbstractScrollArea*>(widget) || qobject_cast<QTabWidget*>(widget)
                             || qobject_cast<QLineEdit*>(widget) || qobject_cast<QLabel*>(widget);
        if (!control || widget->parentWidget() == nullptr)
            continue;
        // Qt's own parts of a control (a tab bar's scroll buttons, a spin box's line edit) belong to it.
        if (widget->parentWidget()->inherits("QTabBar") || widget->parentWidget()->inherits("QAbstractSpinBox")
            || widget->parentWidget()->inherits("QAbstractScrollArea") || widget->inherits("QTableCornerButton")
            || widget->parentWidget()->inherits("QCalendarWidget") || widget->window() != &window)
            continue;
        ++checked;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(face);
        const QString name = face->text(QAccessible::Name);
        const QString what = QString::fromLatin1(widget->metaObject()->className()) + u" „"_s + name + u'“';
        // A label is read by its text; a label beside a field (its buddy's caption) is read with the field.
        const bool caption = qobject_cast<QLabel*>(widget) && qobject_cast<QLabel*>(widget)->buddy();
        if (name.trimmed().isEmpty() && !caption)
            faults << what + u": no name"_s;
        // Every control other than a label needs a description.
        if (!qobject_cast<QLabel*>(widget) && face->text(QAccessible::Description).isEmpty())
            faults << what + u": no description"_s;
        if (bareNumber.match(name).hasMatch())
            faults << what + u": named by a number"_s;
        // The name, the description and the tooltip are all searched for words a teacher should
        // not meet.
        for (const QString& text : {name, face->text(QAccessible::Description), widget->toolTip()}) {
            if (foreignWords.match(text).hasMatch())
                faults << what + u": says „"_s + foreignWords.match(text).captured() + u"“ in: "_s + text;
        }
    }
    // Every column heading of a named table must have text. Tables with no objectName are passed
    // over.
    for (auto* table : window.findChildren<QTableWidget*>()) {
        for (int c = 0; c < table->columnCount(); ++c) {
            const QString header = table->horizontalHeaderItem(c) ? table->horizontalHeaderItem(c)->text() : QString();
            if (header.isEmpty() && table->objectName() != QString())
                faults << table->objectName() + u": column %1 has no heading"_s.arg(c);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // The count guards against the loop skipping everything. For example, if all widgets were
    // filtered out, the empty fault list alone would pass.
    QVERIFY(checked > 60);  // the settings and their sentences, the presets, the fields, the tables, the buttons
}

void TestSetupWindow::accessKeysDifferOnEveryPage()
{
    QTemporaryDir dir;
    setupui::SetupWindow window(dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window's own tabs, and the settings' tabs inside one of them.
    QTabWidget* outer = nullptr;
    QTabWidget* inner = nullptr;
    // A tab widget with a QTabWidget anywhere above it is the inner one. If several of a kind
    // exist, the last one found is kept, and the next line requires one of each, distinct.
    for (QTabWidget* t : window.findChildren<QTabWidget*>()) {
        bool nested = false;
        for (QWidget* p = t->parentWidget(); p; p = p->parentWidget())
            nested = nested || qobject_cast<QTabWidget*>(p);
        (nested ? inner : outer) = t;
    }
    QVERIFY(outer && inner && outer != inner);

    QStringList faults;
    int pages = 0;
    for (int o = 0; o < outer->count(); ++o) {
        for (int i = 0; i < inner->count(); ++i) {
            // Every pair of outer page and inner page is visited. When the inner widget is not on
            // the current outer page, its tab bar is hidden and the same outer page is collected
            // again; the duplicate faults are removed after the loop.
            outer->setCurrentIndex(o);
            inner->setCurrentIndex(i);
            // Pending events are processed so the page switch has taken effect before visibility
            // is read.
            QCoreApplication::processEvents();
            ++pages;
            // Every caption a key reaches on this page: tab bars, buttons, boxes, captions of fields.
            QMap<QChar, QStringList> owners;
            // QKeySequence::mnemonic gives the Alt key for a caption's marked letter, or an empty
            // sequence when it has none. Keeping only key() drops Alt, so captions are grouped by
            // letter.
            const auto add = [&owners](const QString& text) {
                const QKeySequence key = QKeySequence::mnemonic(text);
                if (!key.isEmpty())
                    owners[QChar(key[0].key())] << text;
            };
            for (QTabWidget* t : {outer, inner}) {
                if (t->isVisible()) {
                    for (int k = 0; k < t->count(); ++k)
                        add(t->tabText(k));
                }
            }
            // Only visible widgets count. Buttons contribute their text, captions with a buddy
            // their text, and group boxes their title. Tab texts were collected above because tab
            // bars are not buttons.
            for (QWidget* w : window.findChildren<QWidget*>()) {
                if (!w->isVisible())
                    continue;
                if (auto* button = qobject_cast<QAbstractButton*>(w))
                    add(button->text());
                else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
                    add(label->text());
                else if (auto* group = qobject_cast<QGroupBox*>(w))
                    add(group->title());
            }
            for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
                // Two or more captions sharing a letter on one page is reported with both tab
                // names and the clashing captions.
                if (it->size() > 1) {
                    faults << u"%1 / %2: Alt+%3 for %4"_s.arg(outer->tabText(o), inner->tabText(i), it.key(),
                                                              it->join(u", "_s));
                }
            }
        }
    }
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // Confirms the loops visited every combination, for example 3 outer pages × 4 inner pages =
    // 12.
    QCOMPARE(pages, outer->count() * inner->count());
}

void TestSetupWindow::everyInputFieldShowsWhatTheModelHolds_data()
{
    QTest::addColumn<QString>("field");  // objectName of a line edit, or "tasks:ROW:COLUMN", "points:ROW:COLUMN"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("value");  // the model's value when taken

    // Each field's accepted range, whose ends are checked as accepted.
    struct Field {
        const char* id;
        int lowest;
        int highest;
    };
    // The shipped lesson keeps 20 tasks, so at most 20 are kept and offered.
    for (const Field& f : {Field{"kept", 0, 20}, Field{"offered", 0, 20}, Field{"tasks:2:3", 1, 3},
                           Field{"tasks:2:4", 0, 32767}, Field{"tasks:2:5", 1, 32767}, Field{"points:1:3", 0, 32767}}) {
        const QString id = QString::fromLatin1(f.id);
        auto row = [&](const char* what, const QString& typed, bool taken, int value) {
            // Rows are named "<id> <case>", for example "tasks:2:3 lowest".
            QTest::addRow("%s %s", f.id, what) << id << typed << taken << value;
        };
        row("lowest", QString::number(f.lowest), true, f.lowest);
        row("highest", QString::number(f.highest), true, f.highest);
        row("below", QString::number(f.lowest - 1), false, 0);
        row("above", QString::number(f.highest + 1), false, 0);
        row("two digits past the end", QString::number(f.highest) + u"5"_s, false, 0);
        row("a letter", u"1o"_s, false, 0);
        row("decimal", u"1,5"_s, false, 0);
        row("empty", QString(), false, 0);
        row("blanks around", u" 1 "_s, true, 1);
    }
    // The version is typed as a decimal with a comma or a point and held in hundredths: "0,96" →
    // 96, "1.5" → 150, "999,99" → 99999. Three decimals, 1000, a negative number or a letter is
    // refused.
    QTest::addRow("version with a comma") << u"version"_s << u"0,96"_s << true << 96;
    QTest::addRow("version with a point") << u"version"_s << u"1.5"_s << true << 150;
    QTest::addRow("version highest") << u"version"_s << u"999,99"_s << true << 99999;
    QTest::addRow("version lowest") << u"version"_s << u"0"_s << true << 0;
    QTest::addRow("version three decimals") << u"version"_s << u"0,965"_s << false << 0;
    QTest::addRow("version above") << u"version"_s << u"1000"_s << false << 0;
    QTest::addRow("version negative") << u"version"_s << u"-1"_s << false << 0;
    QTest::addRow("version mistyped") << u"version"_s << u"0,9o"_s << false << 0;
}

// Whatever is typed, the field keeps it as typed; either the model holds exactly that value, or
// the field is marked, says why, and saving is refused naming it. Nothing is silently changed.
void TestSetupWindow::everyInputFieldShowsWhatTheModelHolds()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(int, value);
    QTemporaryDir dir;
    setupui::SetupWindow window(dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Snapshot taken before typing, used in the refused branch to show nothing other than the
    // typed field changed.
    const setup::Description before = window.model().description();

    QString shown;
    int held = 0;
    QString fieldName;
    QStringList times;  // the times made of the field, as shown beside it
    const QStringList parts = field.split(u':');
    // "tasks:2:3" splits into table, row and column; any other id is a line edit's objectName.
    if (parts.size() == 3) {
        auto* table = byObject<QTableWidget>(window, parts.at(0));
        QVERIFY(table);
        const int row = parts.at(1).toInt();
        const int column = parts.at(2).toInt();
        typeIntoCell(table, row, column, typed);
        shown = table->item(row, column)->text();
        // Row 2 is task 3, because tasks are numbered from 1.
        const int t = row + 1;
        // The level makes both times, the hint its own, the time its own; a point its reading time.
        const QList<int> made = parts.at(0) == u"points"_s ? QList<int>{4}
                                : column == 3              ? QList<int>{6, 7}
                                : column == 4              ? QList<int>{6}
                                                           : QList<int>{7};
        for (int c : made)
            times << table->item(row, c)->text();
        if (parts.at(0) == u"points"_s) {
            held = window.model().reading(t);
            fieldName = u"Точка %1, четене"_s.arg(t);
        } else {
            held = column == 3   ? window.model().level(t)
                   : column == 4 ? window.model().hint(t)
                                 : window.model().budget(t);
            // Built exactly as the model names the cell, for example "Задача 3, ниво" for
            // tasks:2:3. Refusals are looked up by this text.
            fieldName = u"Задача %1, "_s.arg(t)
                        + (column == 3   ? u"ниво"_s
                           : column == 4 ? u"упътване след"_s
                                         : u"време"_s);
        }
    } else {
        auto* edit = byObject<QLineEdit>(window, field);
        QVERIFY(edit);
        typeIntoField(edit, typed);
        shown = edit->text();
        const setup::Description& d = window.model().description();
        held = field == u"kept"_s ? d.kept : field == u"offered"_s ? d.offered : d.version;
        // The accessible name is the key, so a refusal is named with the same words a screen
        // reader speaks.
        fieldName = edit->accessibleName();
    }
    QCOMPARE(shown, typed);  // the field keeps exactly what was typed
    // fieldRefused must be true exactly on the rows whose typing is not taken.
    QCOMPARE(window.model().fieldRefused(fieldName), !taken);
    const QTemporaryDir other;
    if (taken) {
        QCOMPARE(held, value);
        QCOMPARE(window.model().refusedText(fieldName), std::nullopt);
        QVERIFY2(window.model().refusals().filter(fieldName).isEmpty(),
                 qPrintable(window.model().refusals().join(u' ')));
        // When the value is taken, no dependent time may show the leading dash used for "no
        // value".
        for (const QString& time : times)
            QVERIFY2(!time.startsWith(u"—"_s), qPrintable(time));
    } else {
        // The model holds what the field shows and no number of its own: no time, verdict or
        // file is made of whatever a prefix of the typing left behind.
        QCOMPARE(window.model().refusedText(fieldName), std::optional<QString>(shown));
        // When the value is refused, every time made from the field shows the dash instead of a
        // number.
        for (const QString& time : times)
            QVERIFY2(time.startsWith(u"—"_s), qPrintable(time));
        QCOMPARE(window.model().verdict(), u"Какво ще направи урокът, ще се каже, когато непоправеното е поправено."_s);
        // The refusal is said next to the field and in the verdict, and saving names the field.
        QVERIFY(labelText(window, u"verdict"_s).contains(fieldName));
        QVERIFY(!window.model().acceptable());
        // save() returns false, the status names the field, and no FUNC96.UFG appears in the
        // folder.
        QVERIFY(!window.save());
        QVERIFY2(window.statusText().contains(fieldName), qPrintable(window.statusText()));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"FUNC96.UFG"_s)));
        // Nothing else changed behind the teacher's back (the refused field's own value is not
        // saved, whatever a prefix of the typing left there).
        setup::Description after = window.model().description();
        // The fields a refused typing may leave partly changed are reset to their old values, so
        // any difference left over is a change made behind the teacher's back.
        after.kept = before.kept;
        after.offered = before.offered;
        after.version = before.version;
        after.levels = before.levels;
        after.hints = before.hints;
        after.budgets = before.budgets;
        after.reading = before.reading;
        QCOMPARE(after, before);
    }
}

// The date is stored as an integer yyyymmdd and shown as dd.MM.yyyy. For example, 28 Oct 2025
// becomes 20251028, and the label beside the editor repeats the stored number.
void TestSetupWindow::dateEditorShowsTheStoredForm()
{
    QTemporaryDir dir;
    setupui::SetupWindow window(dir.path());
    auto* date = byObject<QDateEdit>(window, u"date"_s);
    QVERIFY(date);
    QCOMPARE(date->date(), QDate(2009, 10, 28));  // the shipped 20091028
    QCOMPARE(date->text(), u"28.10.2009"_s);
    // Passes only if some label has exactly this text.
    auto noted = [&window](const QString& text) {
        for (QLabel* label : window.findChildren<QLabel*>()) {
            if (label->text() == text)
                return true;
        }
        return false;
    };
    QVERIFY(noted(u"Във файла и в заглавието: 20091028"_s));
    date->setDate(QDate(2025, 10, 28));
    QCOMPARE(window.model().description().date, 20251028);
    QVERIFY(noted(u"Във файла и в заглавието: 20251028"_s));
    // The editor takes no impossible date: 31.02 is not a day it holds.
    date->setDate(QDate(2025, 2, 31));
    QCOMPARE(date->date(), QDate(2025, 10, 28));
    QCOMPARE(window.model().description().date, 20251028);

    // A file whose date is no date (20251399): shown as it is, not turned into another day.
    setup::Description d = window.model().description();
    // 20251399 reads as month 13, day 99, which is no date. It is written through
    // lessonconfig::encode, and the reopened window must keep the number, show a no-date text in
    // the editor, and say so in the label.
    d.date = 20251399;
    const auto bytes = lessonconfig::encode(d);
    // encode can fail, so its result is checked before its bytes are used.
    QVERIFY(bytes);
    QFile file(dir.filePath(u"FUNC96.UFG"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size());
    file.close();
    setupui::SetupWindow reopened(dir.path());
    auto* shown = byObject<QDateEdit>(reopened, u"date"_s);
    QCOMPARE(reopened.model().description().date, 20251399);
    QCOMPARE(shown->text(), u"няма дата"_s);
    bool said = false;
    for (QLabel* label : reopened.findChildren<QLabel*>())
        said = said || label->text().startsWith(u"Във файла и в заглавието: 20251399 – това не е дата"_s);
    QVERIFY(said);
}

void TestSetupWindow::settingsListFitsAndFoldsTheIdleOnes()
{
    QTemporaryDir dir;
    setupui::SetupWindow window(dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* scroll = byName<QScrollArea>(window, u"Настройки по групи"_s);
    QVERIFY(scroll);
    bringForward(scroll);
    QApplication::processEvents();
    // The settings list must not scroll sideways, and each group box must be at least its title's
    // width plus 20 px.
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    QVERIFY(scroll->widget()->width() <= scroll->viewport()->width());
    for (QGroupBox* group : scroll->widget()->findChildren<QGroupBox*>()) {
        const int titleWidth = group->fontMetrics().horizontalAdvance(group->title()) + 20;
        QVERIFY2(group->width() >= titleWidth, qPrintable(group->title()));
    }
    // The fifteen settings that do nothing in this lesson are folded away until asked for.
    int idle = 0;
    for (int n = 1; n <= package::SlotCount; ++n) {
        auto* check = byName<QCheckBox>(window, setup::settingSentence(n));
        QVERIFY2(check, qPrintable(setup::settingSentence(n)));
        // Settings that do nothing in this lesson must be hidden. Active ones must be visible
        // relative to the scroll area, so only hiding inside the list counts against them.
        if (!window.model().settingActsHere(n)) {
            ++idle;
            QVERIFY(!check->isVisible());
        } else {
            QVERIFY(check->isVisibleTo(scroll));
        }
    }
    // Of package::SlotCount settings, exactly 15 are idle.
    QCOMPARE(idle, 15);
    // After the fold button is clicked, setting 40 is shown and the list still has no horizontal
    // scroll bar.
    auto* fold = byName<QToolButton>(window, setup::idleSettingsTitle());
    QVERIFY(fold);
    QTest::mouseClick(fold, Qt::LeftButton);
    QVERIFY(byName<QCheckBox>(window, setup::settingSentence(40))->isVisible());
    QApplication::processEvents();
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);

    // Clicking a sentence switches its setting.
    auto* check = byName<QCheckBox>(window, setup::settingSentence(7));
    const bool was = check->isChecked();
    QLabel* sentence = nullptr;
    // Finds the caption whose buddy is setting 7's check box; if there are several, the last one
    // found is used.
    for (QLabel* label : scroll->widget()->findChildren<QLabel*>())
        sentence = label->buddy() == check ? label : sentence;
    QVERIFY(sentence);
    // Clicking the caption must flip both the check box and the model's slot 7.
    QTest::mouseClick(sentence, Qt::LeftButton);
    QCOMPARE(check->isChecked(), !was);
    QCOMPARE(window.model().slot(7), !was);
}

void TestSetupWindow::examPresetMarksTheSolutionsShown()
{
    QTemporaryDir dir;
    setupui::SetupWindow window(dir.path());
    QTest::mouseClick(byName<QAbstractButton>(window, u"Изпит: без подсказки и решения"_s), Qt::LeftButton);
    auto* tasks = byObject<QTableWidget>(window, u"tasks"_s);
    // Column 8 of the tasks table says whether the author's solution is shown. Under Exam only
    // task 1, row 0, keeps it, and the "all open" preset shows it for every row.
    QCOMPARE(tasks->horizontalHeaderItem(8)->text(), u"Решение\nна автора"_s);
    QCOMPARE(tasks->item(0, 8)->text(), u"показва се (винаги за задача 1)"_s);
    for (int r = 1; r < tasks->rowCount(); ++r)
        QCOMPARE(tasks->item(r, 8)->text(), u"не се показва"_s);
    // Said where the preset is chosen.
    QVERIFY(setup::presetDescription(setup::Preset::Exam).contains(u"освен решението на задача 1"_s));
    QTest::mouseClick(byName<QAbstractButton>(window, u"Всичко отворено"_s), Qt::LeftButton);
    for (int r = 0; r < tasks->rowCount(); ++r)
        QCOMPARE(tasks->item(r, 8)->text(), u"показва се"_s);
}

void TestSetupWindow::classViewShowsTheSelectedText()
{
    QTemporaryDir dir;
    // A student folder holding one answers file is laid out before the window opens the class
    // folder.
    QVERIFY(QDir(dir.path()).mkpath(u"Ана"_s));
    QFile record(dir.filePath(u"Ана/otgovori.funkcii@example.org"_s));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write(
        "\xC8\xEC\xE0 \xE2\xFA\xE2\xE5\xE4\xE5\xED \xF2\xE5\xEA\xF1\xF2 \xEF\xEE \xF1\xEB\xE5\xE4\xED\xE8\xF2\xE5 "
        "\xE7\xE0\xE4\xE0\xF7\xE8:\r\n\xC7\xE0\xE4\xE0\xF7\xE0  5\r\nreturn 42;\r\n");
    record.close();

    setupui::SetupWindow window(dir.path());
    window.openClass(dir.path());
    // The class table must find exactly one answer row.
    auto* table = byName<QTableWidget>(window, u"Отговори на класа"_s);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 5)->text(), u"10 зн."_s);
    // Selecting the answer cell in column 5 makes the answer text view show the full text.
    table->setCurrentCell(0, 5);
    QVERIFY(
        byName<QWidget>(window, u"Текст на отговора"_s)->property("plainText").toString().contains(u"return 42;"_s));

    // Saving as CSV writes a file into the class folder, whose first bytes are checked below.
    QTest::mouseClick(byName<QAbstractButton>(window, u"Запази CSV"_s), Qt::LeftButton);
    QFile csv(dir.filePath(u"отговори.csv"_s));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QVERIFY(csv.readAll().startsWith("\xEF\xBB\xBF\xD0\xA3"));  // the mark, then "У"
}

void TestSetupWindow::menuFolderButtonOpensTheLessonFolder_data()
{
    // Settings file contents, if any. With none, the documents fallback under the lesson's name is
    // expected, and the folder line must say where the folder came from.
    QTest::addColumn<QByteArray>("userSetting");  // the user's lesson-player.conf; none when empty
    QTest::addColumn<QString>("folder");          // expected, under the fresh home
    QTest::addColumn<QString>("whereFrom");       // what the folder line says of it

    QTest::newRow("nothing set: made in the documents")
        << QByteArray() << u"Documents/Функция - основни характеристики"_s << u"в документите"_s;
    QTest::newRow("the user's setting") << QByteArray("folder = ~/класове/7б\n") << u"класове/7б"_s
                                        << u"личните ви настройки"_s;
}

void TestSetupWindow::menuFolderButtonOpensTheLessonFolder()
{
    QFETCH(QByteArray, userSetting);
    QFETCH(QString, folder);
    QFETCH(QString, whereFrom);
    QTemporaryDir root;
    // Set before the window is built, so it resolves home and configuration under the temporary
    // root. `elsewhere` is a different folder, so pressing the button must visibly change the
    // window's folder.
    FreshUser user(root.path());
    const QString home = root.filePath(u"home"_s);
    QVERIFY(QDir().mkpath(home + u"/.config"_s));
    if (!userSetting.isEmpty()) {
        QFile setting(home + u"/.config/lesson-player.conf"_s);
        QVERIFY(setting.open(QIODevice::WriteOnly));
        setting.write(userSetting);
    }
    QTemporaryDir elsewhere;
    setupui::SetupWindow window(elsewhere.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Reached and pressed with the keyboard; the teacher never types the path.
    auto* button = byName<QPushButton>(window, u"Папката на урока от менюто"_s);
    QVERIFY(button);
    // The button must take Tab focus. Space on a focused push button clicks it, so the folder is
    // reached without the mouse.
    QVERIFY(button->focusPolicy() & Qt::TabFocus);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);

    // The folder must be the expected path under the fresh home, and it must exist after the
    // press.
    QCOMPARE(window.folder(), home + u'/' + folder);
    QVERIFY(QFileInfo(window.folder()).isDir());  // made, as the player makes it
    const QString folderLine = labelText(window, u"folder"_s);
    QVERIFY2(folderLine.contains(u"пуснат от менюто"_s) && folderLine.contains(whereFrom), qPrintable(folderLine));

    // Saving writes the configuration file straight into that folder.
    QTest::mouseClick(byName<QAbstractButton>(window, u"Изпит: без подсказки и решения"_s), Qt::LeftButton);
    // Saving right after the button writes FUNC96.UFG into the menu folder itself.
    QTest::mouseClick(byName<QAbstractButton>(window, u"Запиши"_s), Qt::LeftButton);
    QVERIFY2(window.statusText().contains(u"приложи всички стойности"_s), qPrintable(window.statusText()));
    QVERIFY(QFileInfo::exists(home + u'/' + folder + u"/FUNC96.UFG"_s));

    // Another folder is not the menu's.
    window.openFolder(elsewhere.path());
    QVERIFY(!labelText(window, u"folder"_s).contains(u"менюто"_s));
}

// QTEST_MAIN creates a full QApplication, since these tests show windows and send them key and
// mouse events.
QTEST_MAIN(TestSetupWindow)
#include "tst_setupwindow.moc"
