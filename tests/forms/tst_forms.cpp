#include "forms/Form.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sortedListKeepsCaseInsensitiveOrder_data();
    void sortedListKeepsCaseInsensitiveOrder();
    void codeSelectionRunsClickForEveryEntry();
    void userSelectionAlwaysRunsClick();
    void activationSelectsFirstThenActivates();
    void markingALineIsToldEveryTime();
    void selectionFromCodeIsHandledAtOnceNested();
    void editingAListKeepsTheSelectedEntry();
    void menuEntryNeedsEveryParentAvailable();
    void optionButtonsOfAFormAreOneGroup();
    void sliderValueFromCodeIsNoUserMove();
    void loadRunsOnceAndResizeOnlyAfterLoad();
    void timerTicksOnlyWhileEnabled();
};

void TestForms::sortedListKeepsCaseInsensitiveOrder_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("case is ignored") << QStringList{u"beta"_s, u"Alpha"_s, u"alpha2"_s, u"ALPHA1"_s}
                                     << QStringList{u"Alpha"_s, u"ALPHA1"_s, u"alpha2"_s, u"beta"_s};
    QTest::newRow("blanks and digits before letters")
        << QStringList{u"a"_s, u"9"_s, u"  header"_s, u"003 x"_s, u"001 y"_s}
        << QStringList{u"  header"_s, u"001 y"_s, u"003 x"_s, u"9"_s, u"a"_s};
    QTest::newRow("latin before cyrillic") << QStringList{u"цикъл for"_s, u"break"_s, u"аритметични операции"_s}
                                           << QStringList{u"break"_s, u"аритметични операции"_s, u"цикъл for"_s};
    QTest::newRow("cyrillic case") << QStringList{u"евклид"_s, u"Вход"_s, u"Евклид"_s, u"асемблер"_s}
                                   << QStringList{u"асемблер"_s, u"Вход"_s, u"евклид"_s, u"Евклид"_s};
}

void TestForms::sortedListKeepsCaseInsensitiveOrder()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, expected);
    forms::Form form(u"F"_s);
    auto& one = form.add<forms::ListBox>(u"L"_s, 0, true);
    for (const QString& text : added)
        one.addItem(text);
    QCOMPARE(one.items(), expected);
    // Filling at once gives the same order.
    auto& all = form.add<forms::ListBox>(u"L"_s, 1, true);
    all.setItems(added);
    QCOMPARE(all.items(), expected);
}

void TestForms::codeSelectionRunsClickForEveryEntry()
{
    forms::Form form(u"F"_s);
    auto& list = form.add<forms::ListBox>(u"L"_s, 0);
    list.setItems({u"a"_s, u"b"_s});
    QList<int> clicks;
    list.onClick = [&] { clicks.append(list.listIndex()); };
    list.setListIndex(1);
    list.setListIndex(1);   // the selected entry again: handled again
    list.setListIndex(-1);  // cleared: nothing to handle
    list.setListIndex(5);   // no such entry: ignored
    list.setListIndex(0);
    QCOMPARE(clicks, (QList<int>{1, 1, 0}));
    QCOMPARE(list.listIndex(), 0);
}

void TestForms::userSelectionAlwaysRunsClick()
{
    forms::Form form(u"F"_s);
    auto& list = form.add<forms::ListBox>(u"L"_s, 0);
    list.setItems({u"a"_s, u"b"_s});
    int clicks = 0;
    list.onClick = [&] { ++clicks; };
    list.userSelect(1);
    list.userSelect(1);
    QCOMPARE(clicks, 2);
    list.setEnabled(false);
    list.userSelect(0);
    QCOMPARE(clicks, 2);
    QCOMPARE(list.listIndex(), 1);
}

void TestForms::activationSelectsFirstThenActivates()
{
    forms::Form form(u"F"_s);
    auto& list = form.add<forms::ListBox>(u"L"_s, 0);
    list.setItems({u"a"_s, u"b"_s});
    QStringList events;
    list.onClick = [&] { events << u"click %1"_s.arg(list.listIndex()); };
    list.onActivate = [&] { events << u"activate %1"_s.arg(list.listIndex()); };
    list.userActivate(1);  // not yet selected: chosen, then acted on
    list.userActivate(1);  // already selected: only acted on
    list.userActivate(7);  // no such entry
    list.setEnabled(false);
    list.userActivate(0);
    QCOMPARE(events, (QStringList{u"click 1"_s, u"activate 1"_s, u"activate 1"_s}));
}

namespace {
struct SelectionWatcher final : forms::FormObserver {
    QList<int> marked;
    void formChanged(forms::Form&, forms::FormProperty) override {}
    void controlChanged(forms::Control& control, forms::Property property) override
    {
        if (property == forms::Property::Selection)
            marked << static_cast<forms::TextBox&>(control).markedLine();
    }
    void menuChanged(forms::MenuItem&) override {}
    void popupRequested(forms::Form&, forms::MenuItem&) override {}
    void focusRequested(forms::Control&) override {}
};
}  // namespace

void TestForms::markingALineIsToldEveryTime()
{
    forms::Form form(u"F"_s);
    SelectionWatcher watcher;
    form.setObserver(&watcher);
    auto& box = form.add<forms::TextBox>(u"T"_s, 0);
    box.setText(u"a\r\nb\r\nc"_s);
    int changes = 0;
    box.onChange = [&changes] { ++changes; };
    box.markLine(2);
    box.markLine(2);  // the cursor may have moved in between: told again
    box.markLine(0);  // no line: nothing
    QCOMPARE(watcher.marked, (QList<int>{2, 2}));
    QCOMPARE(box.markedLine(), 2);
    QCOMPARE(changes, 0);
    QCOMPARE(box.text(), u"a\r\nb\r\nc"_s);
}

void TestForms::selectionFromCodeIsHandledAtOnceNested()
{
    forms::Form form(u"F"_s);
    auto& first = form.add<forms::ListBox>(u"L"_s, 0);
    auto& second = form.add<forms::ListBox>(u"L"_s, 1);
    first.setItems({u"a"_s, u"b"_s});
    second.setItems({u"x"_s, u"y"_s});
    QStringList log;
    first.onClick = [&] {
        log << u"first begins"_s;
        second.setListIndex(1);
        log << u"first ends"_s;
    };
    second.onClick = [&] { log << u"second"_s; };
    first.userSelect(0);
    QCOMPARE(log, (QStringList{u"first begins"_s, u"second"_s, u"first ends"_s}));
}

void TestForms::editingAListKeepsTheSelectedEntry()
{
    forms::Form form(u"F"_s);
    auto& sorted = form.add<forms::ListBox>(u"L"_s, 0, true);
    sorted.setItems({u"b"_s, u"d"_s});
    sorted.setListIndex(1);  // "d"
    sorted.addItem(u"a"_s);
    QCOMPARE(sorted.item(sorted.listIndex()), u"d"_s);
    sorted.removeItem(0);
    QCOMPARE(sorted.item(sorted.listIndex()), u"d"_s);
    sorted.removeItem(sorted.listIndex());
    QCOMPARE(sorted.listIndex(), -1);
    sorted.setItem(4, u"e"_s);  // extends with empty entries
    QCOMPARE(sorted.count(), 5);
    QCOMPARE(sorted.item(3), QString());
    sorted.setListIndex(0);
    sorted.clear();
    QCOMPARE(sorted.listIndex(), -1);
    QCOMPARE(sorted.item(0), QString());
}

void TestForms::menuEntryNeedsEveryParentAvailable()
{
    forms::Form form(u"F"_s);
    auto& top = form.addMenu(u"m"_s, -1, u"Top"_s);
    auto& entry = top.addChild(u"e"_s, 1, u"Entry"_s);
    int chosen = 0;
    entry.onClick = [&] { ++chosen; };
    entry.userChose();
    top.setEnabled(false);
    entry.userChose();
    top.setEnabled(true);
    entry.setVisible(false);
    entry.userChose();
    QCOMPARE(chosen, 1);
    QCOMPARE(form.findMenu(u"e"_s, 1), &entry);
    QCOMPARE(form.findMenu(u"e"_s, 2), nullptr);
}

void TestForms::optionButtonsOfAFormAreOneGroup()
{
    forms::Form form(u"F"_s);
    auto& a = form.add<forms::OptionButton>(u"O"_s, 0);
    auto& b = form.add<forms::OptionButton>(u"O"_s, 1);
    int clicks = 0;
    b.onClick = [&] { ++clicks; };
    a.setChecked(true);
    QVERIFY(a.isChecked() && !b.isChecked());
    b.userClicked();
    QVERIFY(!a.isChecked() && b.isChecked());
    QCOMPARE(clicks, 1);
}

void TestForms::sliderValueFromCodeIsNoUserMove()
{
    forms::Form form(u"F"_s);
    auto& slider = form.add<forms::Slider>(u"S"_s, 0, 0, 255);
    int moves = 0;
    slider.onChange = [&] { ++moves; };
    slider.setValue(300);
    QCOMPARE(slider.value(), 255);
    QCOMPARE(moves, 0);
    slider.userMoved(-4);
    QCOMPARE(slider.value(), 0);
    QCOMPARE(moves, 1);
}

void TestForms::loadRunsOnceAndResizeOnlyAfterLoad()
{
    forms::Form form(u"F"_s);
    int loads = 0;
    int resizes = 0;
    form.onLoad = [&] { ++loads; };
    form.onResize = [&] { ++resizes; };
    form.setClientSize(100, 100);
    QCOMPARE(resizes, 0);
    form.show();
    form.show();
    QCOMPARE(loads, 1);
    QVERIFY(form.isVisible());
    form.userResized(200, 100);
    form.userResized(200, 100);
    QCOMPARE(resizes, 1);
    QCOMPARE(form.clientWidth(), 200);
    form.unload();
    QVERIFY(!form.isVisible());
    form.load();
    QCOMPARE(loads, 2);
}

void TestForms::timerTicksOnlyWhileEnabled()
{
    forms::Form form(u"F"_s);
    auto& timer = form.add<forms::Timer>(u"T"_s, -1, 100);
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    timer.tick();
    timer.setEnabled(false);
    timer.tick();
    QCOMPARE(ticks, 1);
    QVERIFY(!timer.isVisible());
}

QTEST_GUILESS_MAIN(TestForms)
#include "tst_forms.moc"
