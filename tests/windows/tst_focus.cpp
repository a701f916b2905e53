/*
 * Drives the focus view through the lesson and tasks windows of a started fixture and checks what
 * it shows. Each test builds a fresh fixture with started(), opens the view from a menu of either
 * window, acts on the forms with user-style calls, and then compares text, lock state, font size,
 * geometry and colours. The chosen font size is stored in the lesson as focusFontSize and
 * focusSizePosition, so it survives the view's unload. Colours are read from List_Un(2) of the
 * tasks window each time the view loads. Text typed in an editable view goes to Text_Un(0) and to
 * the answers list List_Un(3).
 */
#include "support/ConfigBuilder.h"
#include "support/LessonFixture.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using forms::rgb;

class TestFocus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstOpeningFromTheLessonShowsThePointAtTenPoints();
    void chosenSizeOutlivesTheViewAndCrossesWindows_data();
    void chosenSizeOutlivesTheViewAndCrossesWindows();
    void tasksWindowShowsTheBoxThatLastHadTheFocus_data();
    void tasksWindowShowsTheBoxThatLastHadTheFocus();
    void openingWhileOpenReplacesTheTextAndLocksItAgain();
    void answerTypedInTheViewIsKept_data();
    void answerTypedInTheViewIsKept();
    void viewOfAnotherTasksAnswerTurnsReadOnly();
    void textBoxFollowsTheWindowSize_data();
    void textBoxFollowsTheWindowSize();
    void coloursAreReadFromTheAppearanceListAtEachLoad();
    void colourWindowSaveReachesAnOpenViewButNotItsFont();

private:
    // Every test starts with slot 31 set to 0. That is why answerTypedInTheViewIsKept reads the
    // record from the second Adresi item.
    static std::unique_ptr<LessonFixture> started() { return startWithConfiguration(ConfigBuilder().slot(31, 0)); }
    static focus::FocusWindow& view(LessonFixture& f) { return f.session->focusWindow(); }
    static void toTasks(LessonFixture& f) { f.lesson().mnu_Wyprosi().userChose(); }
    static void toLesson(LessonFixture& f) { f.tasks().mnu_IzhodN().userChose(); }
    static void openFromLesson(LessonFixture& f) { f.lesson().mnu_Fokus().userChose(); }
    static void openFromTasks(LessonFixture& f) { f.tasks().mnu_Pylen_Ekran().userChose(); }
};

void TestFocus::firstOpeningFromTheLessonShowsThePointAtTenPoints()
{
    auto f = started();
    auto& v = view(*f);
    QVERIFY(!v.form().isLoaded());
    // Choosing item 1 of List_Ur(0) fills Text_U(1), which is the text the view must copy.
    f->lesson().List_Ur(0).userSelect(1);
    const QString point = f->lesson().Text_U(1).text();
    QVERIFY(!point.isEmpty());

    openFromLesson(*f);
    QVERIFY(v.form().isVisible());
    QCOMPARE(v.form().caption(), u"Изберете желана стойност за размер на шрифта"_s);
    // There are sixteen sizes. The items checked in these tests fit 10 plus twice the index: index
    // 3 is 16, index 5 is 20, index 7 is 24 and index 15 is 40.
    QCOMPARE(v.List_font().count(), 16);
    QCOMPARE(v.List_font().item(0), u"10"_s);
    QCOMPARE(v.List_font().item(15), u"40"_s);
    QCOMPARE(v.List_font().listIndex(), 0);
    QCOMPARE(v.Obsho_Pole().fontSize(), 10.0);
    QCOMPARE(v.Obsho_Pole().text(), point);
    QVERIFY(v.Obsho_Pole().isLocked());
    // The default choice is written back to the lesson at the first load.
    QCOMPARE(f->lesson().focusFontSize(), u"10"_s);
    QCOMPARE(f->lesson().focusSizePosition(), 0);
    // Laid out for the design size at load: 95 % of the width, the height less four list rows.
    QCOMPARE(v.Obsho_Pole().geometry(), (forms::Rect{120, 600, 11129, 6915 - 4 * 330}));
    // The lesson keeps running behind the modeless view.
    QVERIFY(f->lesson().form().isVisible());
}

void TestFocus::chosenSizeOutlivesTheViewAndCrossesWindows_data()
{
    QTest::addColumn<bool>("firstFromLesson");
    QTest::newRow("lesson, then tasks") << true;
    QTest::newRow("tasks, then lesson") << false;
}

void TestFocus::chosenSizeOutlivesTheViewAndCrossesWindows()
{
    QFETCH(bool, firstFromLesson);
    auto f = started();
    auto& v = view(*f);
    if (firstFromLesson) {
        openFromLesson(*f);
    } else {
        toTasks(*f);
        openFromTasks(*f);
    }
    v.List_font().userSelect(7);
    QCOMPARE(v.Obsho_Pole().fontSize(), 24.0);
    QCOMPARE(f->lesson().focusFontSize(), u"24"_s);
    QCOMPARE(f->lesson().focusSizePosition(), 7);
    // This resize must not carry over, because the view is unloaded below and loaded afresh.
    v.form().userResized(5000, 4000);

    // Closing unloads the view rather than hiding it, so the next opening is a fresh load.
    v.form().userRequestedClose();
    QVERIFY(!v.form().isVisible());
    QVERIFY(!v.form().isLoaded());

    if (firstFromLesson) {
        toTasks(*f);
        openFromTasks(*f);
        // With no box focused, opening from the tasks window shows the condition Text_Un(2), as
        // the first row of tasksWindowShowsTheBoxThatLastHadTheFocus shows.
        QCOMPARE(v.Obsho_Pole().text(), f->tasks().Text_Un(2).text());
    } else {
        toLesson(*f);
        openFromLesson(*f);
        QCOMPARE(v.Obsho_Pole().text(), f->lesson().Text_U(1).text());
    }
    QVERIFY(v.form().isVisible());
    QCOMPARE(v.List_font().listIndex(), 7);
    QCOMPARE(v.List_font().item(7), u"24"_s);
    QCOMPARE(v.Obsho_Pole().fontSize(), 24.0);
    // Loaded afresh: the window has its design size again.
    QCOMPARE(v.form().clientWidth(), 11715);
    // This is 95 % of the 11715 design width. It is not the 4750 that the 5000-wide resize would
    // have given.
    QCOMPARE(v.Obsho_Pole().width(), 11129);
}

void TestFocus::tasksWindowShowsTheBoxThatLastHadTheFocus_data()
{
    QTest::addColumn<int>("clicked");  // -1: no box clicked since the window loaded
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("editable");
    // Only the answer field, box 0, makes the view editable. Every other box gives a locked view.
    QTest::newRow("before any click: condition") << -1 << 2 << false;
    QTest::newRow("answer field") << 0 << 0 << true;
    QTest::newRow("definition") << 1 << 1 << false;
    QTest::newRow("back into the condition") << 2 << 2 << false;
}

void TestFocus::tasksWindowShowsTheBoxThatLastHadTheFocus()
{
    QFETCH(int, clicked);
    QFETCH(int, shown);
    QFETCH(bool, editable);
    auto f = started();
    toTasks(*f);
    auto& tasks = f->tasks();
    // Task 0 is chosen and an answer typed, so Text_Un(0) is not empty in the "answer field" row.
    tasks.List_Un(0).userSelect(0);
    tasks.Text_Un(0).userEdited(u"моят отговор"_s);
    if (clicked >= 0)
        tasks.Text_Un(clicked).userFocused();

    openFromTasks(*f);
    auto& v = view(*f);
    QVERIFY(v.form().isVisible());
    QVERIFY(!tasks.Text_Un(shown).text().isEmpty());
    QCOMPARE(v.Obsho_Pole().text(), tasks.Text_Un(shown).text());
    QCOMPARE(v.Obsho_Pole().isLocked(), !editable);

    // What is typed in an editable view is the answer; a read-only view takes no typing.
    v.Obsho_Pole().userEdited(u"поправено в изгледа"_s);
    // In the locked rows the answer keeps the text typed in the tasks window.
    QCOMPARE(tasks.Text_Un(0).text(), editable ? u"поправено в изгледа"_s : u"моят отговор"_s);
    QCOMPARE(v.Obsho_Pole().text(), editable ? u"поправено в изгледа"_s : tasks.Text_Un(shown).text());
}

void TestFocus::openingWhileOpenReplacesTheTextAndLocksItAgain()
{
    auto f = started();
    toTasks(*f);
    f->tasks().Text_Un(0).userEdited(u"отговор"_s);
    f->tasks().Text_Un(0).userFocused();
    openFromTasks(*f);
    auto& v = view(*f);
    // The answer field had the focus, so the view opens editable. The later opening from the
    // lesson must lock it again.
    QVERIFY(!v.Obsho_Pole().isLocked());
    v.List_font().userSelect(3);

    toLesson(*f);
    QVERIFY(v.form().isVisible());  // the view is not tied to the tasks window
    openFromLesson(*f);
    QCOMPARE(v.Obsho_Pole().text(), f->lesson().Text_U(1).text());
    QVERIFY(v.Obsho_Pole().isLocked());
    // The size chosen from the tasks window stays in use: index 3, which is 16 points.
    QCOMPARE(v.List_font().listIndex(), 3);
    QCOMPARE(v.Obsho_Pole().fontSize(), 16.0);
}

void TestFocus::answerTypedInTheViewIsKept_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("view closed") << u"close"_s;
    QTest::newRow("view refilled from the lesson") << u"refill"_s;
    QTest::newRow("back to the lesson with the view open") << u"return"_s;
    QTest::newRow("typed after going back to the lesson") << u"type in the lesson"_s;
}

void TestFocus::answerTypedInTheViewIsKept()
{
    QFETCH(QString, how);
    auto f = started();
    toTasks(*f);
    auto& tasks = f->tasks();
    tasks.Text_Un(0).userEdited(u"начало"_s);
    tasks.Text_Un(0).userFocused();
    openFromTasks(*f);
    auto& v = view(*f);
    QVERIFY(!v.Obsho_Pole().isLocked());

    // Both ways while the view is open: the field follows the view and the view the field.
    v.Obsho_Pole().userEdited(u"начало и още"_s);
    // While the view is open, edits flow both ways between the view and Text_Un(0).
    QCOMPARE(tasks.Text_Un(0).text(), u"начало и още"_s);
    tasks.Text_Un(0).userEdited(u"начало и още, и още"_s);
    QCOMPARE(v.Obsho_Pole().text(), u"начало и още, и още"_s);
    // The CRLF inside the answer checks that line breaks reach the record unchanged.
    const QString typed = u"x = 1\r\ny = 2"_s;
    if (how == u"type in the lesson") {
        toLesson(*f);
        v.Obsho_Pole().userEdited(typed);
    } else {
        v.Obsho_Pole().userEdited(typed);
        // Depending on the row, the view is closed, refilled from the lesson, or left open before
        // going back to the lesson.
        if (how == u"close")
            v.form().userRequestedClose();
        else if (how == u"refill")
            openFromLesson(*f);
        toLesson(*f);
    }
    // Whenever the lesson window is in use, the answers store holds every answer.
    QCOMPARE(tasks.List_Un(3).item(1), typed);
    QCOMPARE(tasks.Text_Un(0).text(), typed);
    // And it is what leaving writes.
    f->messages.enqueue(platform::MessageButton::Yes);
    QVERIFY_THROWS_EXCEPTION(testsupport::TerminationRequested, f->lesson().Izhod().userChose());
    // Because slot 31 is 0 here, the record is under item(Adresi, 0, 1).
    const QByteArray record = f->directory.fileBytes(f->session->package().item(package::holder::Adresi, 0, 1));
    QVERIFY(record.contains("x = 1\r\ny = 2\r\n"));
}

void TestFocus::viewOfAnotherTasksAnswerTurnsReadOnly()
{
    auto f = started();
    toTasks(*f);
    auto& tasks = f->tasks();
    tasks.Text_Un(0).userEdited(u"отговор на първата"_s);
    tasks.Text_Un(0).userFocused();
    openFromTasks(*f);
    auto& v = view(*f);
    v.Obsho_Pole().userEdited(u"отговор на първата, довършен"_s);

    // Another task is chosen while the view is open: its field is not the view's to fill.
    f->messages.enqueue(platform::MessageButton::Yes);
    // Choosing another task asks a question, which the queued Yes answers. Before the switch, the
    // finished answer is stored at item 1 of List_Un(3).
    tasks.List_Un(1).userSelect(2);
    QCOMPARE(tasks.List_Un(3).item(1), u"отговор на първата, довършен"_s);
    const QString third = tasks.Text_Un(0).text();
    // The view is now locked, so this typing changes neither the new task's field nor the stored
    // answer.
    v.Obsho_Pole().userEdited(u"още"_s);
    QVERIFY(v.Obsho_Pole().isLocked());
    QCOMPARE(tasks.Text_Un(0).text(), third);
    QCOMPARE(tasks.List_Un(3).item(1), u"отговор на първата, довършен"_s);
}

void TestFocus::textBoxFollowsTheWindowSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("boxWidth");
    QTest::addColumn<int>("boxHeight");
    // Before each row the window is 8000 × 5000, the box 7600 × 3680; four list rows are 1320.
    QTest::newRow("larger") << 14000 << 9000 << 13300 << 7680;
    // 10001 × 0.95 = 9500.95, which is cut to 9500. The height is 4000 − 1320 = 2680.
    QTest::newRow("width cut to a whole twip") << 10001 << 4000 << 9500 << 2680;
    // 1321 − 1320 = 1, the smallest box height that is applied.
    QTest::newRow("just above four list rows") << 6000 << 1321 << 5700 << 1;
    // A height of 1320 would leave zero, so the box keeps the 3680 from the 8000 × 5000 step.
    QTest::newRow("exactly four list rows") << 6000 << 1320 << 5700 << 3680;
    // The height again keeps 3680, while the width still follows: 3000 × 0.95 = 2850.
    QTest::newRow("lower still") << 3000 << 500 << 2850 << 3680;
}

void TestFocus::textBoxFollowsTheWindowSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, boxWidth);
    QFETCH(int, boxHeight);
    auto f = started();
    openFromLesson(*f);
    auto& v = view(*f);
    QVERIFY(v.form().isResizable());
    v.form().userResized(8000, 5000);
    QCOMPARE(v.Obsho_Pole().geometry(), (forms::Rect{120, 600, 7600, 3680}));
    v.form().userResized(width, height);
    QCOMPARE(v.Obsho_Pole().geometry(), (forms::Rect{120, 600, boxWidth, boxHeight}));
    // The size list keeps its place and size whatever the window size.
    QCOMPARE(v.List_font().geometry(), (forms::Rect{120, 120, 1815, 330}));
}

void TestFocus::coloursAreReadFromTheAppearanceListAtEachLoad()
{
    auto f = started();
    // List_Un(2) of the tasks window holds the appearance. Items 3, 7 and 11 give the form's back
    // colour, the box's back colour and the box's fore colour, as checked below.
    auto& look = f->tasks().List_Un(2);
    look.setItem(1, u"Arial"_s);
    look.setItem(2, u"20"_s);
    look.setItem(3, QString::number(rgb(10, 20, 30)));
    look.setItem(7, QString::number(rgb(200, 210, 220)));
    look.setItem(11, QString::number(rgb(1, 2, 3)));
    openFromLesson(*f);
    auto& v = view(*f);
    QCOMPARE(v.form().backColour(), rgb(10, 20, 30));
    QCOMPARE(v.Obsho_Pole().backColour(), rgb(200, 210, 220));
    QCOMPARE(v.Obsho_Pole().foreColour(), rgb(1, 2, 3));
    // The font name and size of the list are not the view's.
    QCOMPARE(v.Obsho_Pole().fontName(), u"Times New Roman"_s);
    QCOMPARE(v.Obsho_Pole().fontSize(), 10.0);

    // Changed items reach the view at its next load, not while it is open.
    look.setItem(3, QString::number(rgb(40, 50, 60)));
    look.setItem(7, QString::number(rgb(70, 80, 90)));
    look.setItem(11, QString::number(rgb(4, 5, 6)));
    // Opening while the view is loaded does not reread the colours.
    openFromLesson(*f);
    QCOMPARE(v.form().backColour(), rgb(10, 20, 30));
    // After a close, the next load picks up the changed items.
    v.form().userRequestedClose();
    openFromLesson(*f);
    QCOMPARE(v.form().backColour(), rgb(40, 50, 60));
    QCOMPARE(v.Obsho_Pole().backColour(), rgb(70, 80, 90));
    QCOMPARE(v.Obsho_Pole().foreColour(), rgb(4, 5, 6));
}

void TestFocus::colourWindowSaveReachesAnOpenViewButNotItsFont()
{
    auto f = started();
    openFromLesson(*f);
    auto& v = view(*f);
    // Index 5 is 20 points, and this size must survive the colour save.
    v.List_font().userSelect(5);
    auto& colours = f->session->appearanceWindow();
    // Opens the appearance window from the lesson menu, changes its settings and saves with
    // mnu_zapis.
    f->lesson().mnu_Cwqt().userChose();
    colours.Option1(1).userClicked();
    colours.Slider1(0).userMoved(60);
    colours.List_font(0).userSelect(0);
    colours.mnu_zapis().userChose();

    // The save wrote item 7 of List_Un(2), and the open view took that colour at once.
    const auto item7 = f->tasks().List_Un(2).item(7).toInt();
    QCOMPARE(item7, rgb(60, 128, 0));
    QCOMPARE(v.Obsho_Pole().backColour(), item7);
    QCOMPARE(v.Obsho_Pole().fontName(), u"Times New Roman"_s);
    QCOMPARE(v.Obsho_Pole().fontSize(), 20.0);
    // The save gave the lesson's text box another font, while the view kept Times New Roman at its
    // chosen size.
    QVERIFY(f->lesson().Text_U(1).fontName() != u"Times New Roman"_s);
}

QTEST_GUILESS_MAIN(TestFocus)
#include "tst_focus.moc"
