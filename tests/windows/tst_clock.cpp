#include "support/LessonFixture.h"

#include <QTest>
#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;
namespace h = package::holder;

namespace {

const QString ProgressTip =
    u" Лявата (зелената) част представя какъв материал от плана е преминат, а дясната (червената) оставащият "_s;

// Every point's budget one second, so that the whole plan can be covered in a few ticks.
void oneSecondPoints(package::LessonPackage& pkg)
{
    QStringList& budgets = pkg.list(h::Wremena, 2);
    for (qsizetype i = 1; i < budgets.size(); ++i)
        budgets[i] = u"1"_s;
}

}  // namespace

class TestClock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clockIsIdleBeforeAnyPoint();
    void tenSecondPointIsCoveredAfterHundredTicks();
    void twelveSecondBudgetAtDesignSize();
    void progressBarFollowsSlot19_data();
    void progressBarFollowsSlot19();
    void wholePlanFillsTheProgressBar();
    void tasksMenuRules_data();
    void tasksMenuRules();
    void pointWithoutBudgetIsCoveredAtOnce();
    void resizeKeepsWhatTheBarsShow_data();
    void resizeKeepsWhatTheBarsShow();
};

void TestClock::clockIsIdleBeforeAnyPoint()
{
    auto f = startLesson({});
    auto& lesson = f->lesson();
    const auto times = lesson.Point_Time;
    const auto done = lesson.Point_Done;
    const auto geometry = lesson.Strip_Geometry;
    QList<forms::Rect> bars;
    for (int i = 0; i < 4; ++i)
        bars << lesson.Shape_Lenta(i).geometry();

    runSeconds(lesson, 120);

    QCOMPARE(lesson.Tick_Count, 1200);
    QVERIFY(lesson.Point_Time == times);
    QVERIFY(lesson.Point_Done == done);
    QVERIFY(lesson.Strip_Geometry == geometry);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(lesson.Shape_Lenta(i).geometry(), bars.at(i));
    QVERIFY(lesson.mnu_Wyprosi().isEnabled());
}

void TestClock::tenSecondPointIsCoveredAfterHundredTicks()
{
    auto f = startLesson({});
    auto& lesson = f->lesson();
    lesson.List_Ur(0).userSelect(0);  // shipped budget of position 1: 10 seconds
    QCOMPARE(lesson.Point_Time[1], 10);

    for (int second = 1; second <= 10; ++second) {
        for (int tick = 1; tick <= 10; ++tick) {
            const int before = lesson.Shape_Lenta(0).height();
            lesson.Timer1().tick();
            if (tick < 10)
                QCOMPARE(lesson.Shape_Lenta(0).height(), before);
        }
        // One tenth of the 5000-twip yellow part each second; the grey part rises as much.
        QCOMPARE(lesson.Point_Time[1], 10 - second);
        QCOMPARE(lesson.Shape_Lenta(0).height(), 5000 - 500 * second);
        QCOMPARE(lesson.Shape_Lenta(1).top(), 5500 - 500 * second);
        QCOMPARE(lesson.Shape_Lenta(1).height(), 15 + 500 * second);
        QCOMPARE(lesson.Point_Done[1], second == 10 ? 1 : 0);
        QCOMPARE(lesson.Shape_Lenta(3).width(), second == 10 ? 15 + 1100 : 15);
    }

    QCOMPARE(lesson.Point_Done[0], 9);
    QCOMPARE(lesson.Strip_Geometry[29], 1.0f);
    QCOMPARE(lesson.Shape_Lenta(2).left(), 360 + 1100);
    QCOMPARE(lesson.Shape_Lenta(2).width(), 11000 - 1100);
    QCOMPARE(lesson.Label_U(1).toolTip(), ProgressTip);
    // The emptied bar stays for the rest of the second in which the point was covered.
    QVERIFY(lesson.Shape_Lenta(0).isVisible());

    runSeconds(lesson, 1);
    QVERIFY(!lesson.Shape_Lenta(0).isVisible());
    QVERIFY(!lesson.Shape_Lenta(1).isVisible());
    QVERIFY(lesson.List_Ur(0).isEnabled());

    // A covered point is never counted again.
    runSeconds(lesson, 5);
    QCOMPARE(lesson.Point_Done[0], 9);
    QCOMPARE(lesson.Strip_Geometry[29], 1.0f);
    QCOMPARE(lesson.Shape_Lenta(3).width(), 15 + 1100);
}

void TestClock::twelveSecondBudgetAtDesignSize()
{
    auto f = startLesson({});
    auto& lesson = f->lesson();
    lesson.List_Ur(0).userSelect(1);  // shipped budget of position 2: 12 seconds
    QCOMPARE(lesson.Strip_Steps, 12);
    QCOMPARE(lesson.Strip_Geometry[20], 416.0f);

    runSeconds(lesson, 12);
    QCOMPARE(lesson.Point_Done[2], 1);
    // 12 × 416 = 4992 twips moved: the remainder of the division stays yellow.
    QCOMPARE(lesson.Shape_Lenta(0).top(), 495);
    QCOMPARE(lesson.Shape_Lenta(0).height(), 8);
    QCOMPARE(lesson.Shape_Lenta(1).top(), 508);
    QCOMPARE(lesson.Shape_Lenta(1).height(), 5007);
}

void TestClock::progressBarFollowsSlot19_data()
{
    QTest::addColumn<bool>("slot19");
    QTest::newRow("slot 19 on: advances") << true;
    QTest::newRow("slot 19 off: hidden, never advances") << false;
}

void TestClock::progressBarFollowsSlot19()
{
    QFETCH(bool, slot19);
    auto f = startLesson(slot19 ? QList<int>{} : QList<int>{19, 16});
    auto& lesson = f->lesson();

    for (int position = 0; position < 2; ++position) {
        lesson.List_Ur(0).userSelect(position);
        runSeconds(lesson, lesson.Point_Time[static_cast<size_t>(position + 1)]);
    }

    QCOMPARE(lesson.Point_Done[0], 8);
    QCOMPARE(lesson.Shape_Lenta(2).isVisible(), slot19);
    QCOMPARE(lesson.Shape_Lenta(3).isVisible(), slot19);
    QCOMPARE(lesson.Strip_Geometry[29], slot19 ? 2.0f : 0.0f);
    QCOMPARE(lesson.Shape_Lenta(3).width(), slot19 ? 15 + 2200 : 15);
    QCOMPARE(lesson.Shape_Lenta(2).left(), slot19 ? 360 + 2200 : 360);
    QCOMPARE(lesson.Label_U(1).toolTip(), slot19 ? ProgressTip : QString());
    // The tasks menu still follows slot 16, which is off in the second row.
    QCOMPARE(lesson.mnu_Wyprosi().isEnabled(), slot19);
}

void TestClock::wholePlanFillsTheProgressBar()
{
    auto f = startLesson({}, oneSecondPoints);
    auto& lesson = f->lesson();
    const int points = lesson.Point_Count;
    QCOMPARE(points, 10);

    for (int position = 0; position < points; ++position) {
        lesson.List_Ur(0).userSelect(position);
        runSeconds(lesson, 1);
    }
    QCOMPARE(lesson.Point_Done[0], 0);
    QCOMPARE(lesson.Strip_Geometry[29], 10.0f);
    QCOMPARE(lesson.Shape_Lenta(3).width(), 15 + 11000);
    // The red part is gone once less than 10 twips of it are left.
    QCOMPARE(lesson.Shape_Lenta(2).width(), 0);
    QVERIFY(!lesson.Shape_Lenta(2).isVisible());
    QVERIFY(lesson.Shape_Lenta(3).isVisible());

    // Going over the plan again covers nothing more.
    for (int position = 0; position < points; ++position) {
        lesson.List_Ur(0).userSelect(position);
        runSeconds(lesson, 1);
    }
    QCOMPARE(lesson.Point_Done[0], 0);
    QCOMPARE(lesson.Strip_Geometry[29], 10.0f);
    QCOMPARE(lesson.Shape_Lenta(3).width(), 15 + 11000);
}

void TestClock::tasksMenuRules_data()
{
    QTest::addColumn<bool>("slot13");
    QTest::addColumn<bool>("slot16");
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<bool>("whileRunning");
    QTest::addColumn<bool>("afterOnePoint");

    QTest::newRow("13 on, 16 on") << true << true << true << false << true;
    QTest::newRow("13 off, 16 on") << false << true << true << true << true;
    QTest::newRow("13 on, 16 off") << true << false << false << false << false;
    QTest::newRow("13 off, 16 off") << false << false << false << false << false;
}

void TestClock::tasksMenuRules()
{
    QFETCH(bool, slot13);
    QFETCH(bool, slot16);
    QFETCH(bool, atStart);
    QFETCH(bool, whileRunning);
    QFETCH(bool, afterOnePoint);
    QList<int> off;
    if (!slot13)
        off << 13;
    if (!slot16)
        off << 16;
    auto f = startLesson(off, [](package::LessonPackage& pkg) {
        oneSecondPoints(pkg);
        pkg.list(h::Wremena, 2)[1] = u"3"_s;
    });
    auto& lesson = f->lesson();
    auto& menu = lesson.mnu_Wyprosi();
    QCOMPARE(menu.isEnabled(), atStart);
    QCOMPARE(lesson.Shape_Lenta(0).isVisible(), slot13);

    lesson.List_Ur(0).userSelect(0);
    runSeconds(lesson, 1);
    QCOMPARE(menu.isEnabled(), whileRunning);
    // The point bar shows only with slot 13; startup hid it otherwise and the clock never shows it.
    QCOMPARE(lesson.Shape_Lenta(0).isVisible(), slot13);
    QCOMPARE(lesson.Shape_Lenta(1).isVisible(), slot13);
    runSeconds(lesson, 2);
    QCOMPARE(lesson.Point_Done[1], 1);
    QCOMPARE(menu.isEnabled(), afterOnePoint);

    // Every point but the last covered: slot 16 alone decides.
    for (int position = 1; position < lesson.Point_Count - 1; ++position) {
        lesson.List_Ur(0).userSelect(position);
        runSeconds(lesson, 1);
    }
    QCOMPARE(lesson.Point_Done[0], 1);
    QCOMPARE(menu.isEnabled(), slot16);

    // The last point: the menu opens in the very second its clock reaches zero.
    lesson.List_Ur(0).userSelect(lesson.Point_Count - 1);
    for (int tick = 1; tick < 10; ++tick)
        lesson.Timer1().tick();
    QCOMPARE(menu.isEnabled(), slot16);
    lesson.Timer1().tick();
    QCOMPARE(lesson.Point_Done[0], 0);
    QVERIFY(menu.isEnabled());
    runSeconds(lesson, 3);
    QVERIFY(menu.isEnabled());
    QVERIFY(!lesson.Shape_Lenta(0).isVisible());
}

void TestClock::pointWithoutBudgetIsCoveredAtOnce()
{
    auto f = startLesson({16}, [](package::LessonPackage& pkg) { pkg.list(h::Wremena, 2)[1] = u"0"_s; });
    auto& lesson = f->lesson();
    lesson.List_Ur(0).userSelect(0);
    QCOMPARE(lesson.Point_Done[1], 1);
    QCOMPARE(lesson.Point_Time[1], 0);
    QCOMPARE(lesson.Point_Done[0], 9);
    QCOMPARE(lesson.Strip_Geometry[29], 1.0f);

    runSeconds(lesson, 3);
    QCOMPARE(lesson.Point_Time[1], 0);
    QVERIFY(!lesson.Shape_Lenta(0).isVisible());
    QVERIFY(lesson.List_Ur(0).isEnabled());
    QCOMPARE(lesson.Point_Done[0], 9);
}

void TestClock::resizeKeepsWhatTheBarsShow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("wider") << 11880 * 2 << 8190;
    QTest::newRow("taller") << 11880 << 8190 * 3 / 2;
    QTest::newRow("maximised") << 19200 << 14400;
    QTest::newRow("smaller") << 9000 << 6000;
    QTest::newRow("design size again") << 11880 << 8190;
}

// A resize during a running point, after one covered point: both bars go on at the new scale
// from what they showed, and the next step continues from there.
void TestClock::resizeKeepsWhatTheBarsShow()
{
    QFETCH(int, width);
    QFETCH(int, height);
    auto f = startLesson({});
    auto& lesson = f->lesson();
    lesson.List_Ur(0).userSelect(0);  // 10 seconds
    runSeconds(lesson, 11);
    lesson.List_Ur(0).userSelect(2);
    const int budget = lesson.Point_Time[3];
    QVERIFY(budget >= 4);
    runSeconds(lesson, 3);

    lesson.form().userResized(width, height);

    const double sx = width / 11880.0;
    const double sy = height / 8190.0;
    auto near = [](double actual, double expected, double slack) { return std::abs(actual - expected) <= slack; };
    // Point bar: the yellow part has lost 3 of `budget` steps of its new full height; the grey
    // part starts where it ends (the design gap of 5 twips) and reaches the frame's bottom.
    const forms::Rect yellow = lesson.Shape_Lenta(0).geometry();
    const forms::Rect grey = lesson.Shape_Lenta(1).geometry();
    const double full = 5000 * sy;
    const int step = static_cast<int>(std::lround(full)) / budget;
    QVERIFY2(near(yellow.height, full - 3 * step, 2), qPrintable(QString::number(yellow.height)));
    QVERIFY(near(grey.top, yellow.top + yellow.height + 5 * sy, 2));
    QVERIFY(near(grey.top + grey.height, (5500 + 15) * sy, 2));
    // Progress bar: one point's share of the new width is green, the rest red, up to the frame's
    // right end.
    const forms::Rect red = lesson.Shape_Lenta(2).geometry();
    const forms::Rect green = lesson.Shape_Lenta(3).geometry();
    const int share = static_cast<int>(std::lround(11000 * sx)) / lesson.Point_Count;
    QVERIFY(near(green.width, 15 * sx + share, 2));
    QVERIFY(near(red.left, 360 * sx + share, 2));
    QVERIFY(near(red.left + red.width, (360 + 11000) * sx, 2));

    // The next second and the next covered point go on at the new scale.
    runSeconds(lesson, 1);
    QVERIFY(near(lesson.Shape_Lenta(0).height(), full - 4 * step, 2));
    QVERIFY(
        near(lesson.Shape_Lenta(1).top(), lesson.Shape_Lenta(0).top() + lesson.Shape_Lenta(0).height() + 5 * sy, 2));
    runSeconds(lesson, budget - 4);
    QCOMPARE(lesson.Point_Done[3], 1);
    QVERIFY(near(lesson.Shape_Lenta(3).width(), 15 * sx + 2 * share, 2));
    QVERIFY(near(lesson.Shape_Lenta(2).left(), 360 * sx + 2 * share, 2));
    QVERIFY(near(lesson.Shape_Lenta(2).left() + lesson.Shape_Lenta(2).width(), (360 + 11000) * sx, 2));
}

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
