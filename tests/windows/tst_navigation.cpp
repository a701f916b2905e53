#include "support/LessonFixture.h"

#include "lesson/PictureWindow.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::Literals::StringLiterals;
namespace h = package::holder;

namespace {

QString firstLine(const QString& text)
{
    return text.section(u"\r\n"_s, 0, 0);
}

// Storage index of "003 1.2. Структурни" in the shipped plan, which stores its entries in number
// order.
constexpr int StructuredEntry = 3;

// Stores entry 003 after 004, each with its own text, as a lesson stored out of order would.
void storeStructuredAfterModular(package::LessonPackage& pkg)
{
    QStringList& plan = pkg.list(h::Plan_Sorel, 0);
    plan.swapItemsAt(3, 4);
    const QString structured = pkg.text(h::Podtochki, 3);
    pkg.setText(h::Podtochki, 3, pkg.text(h::Podtochki, 4));
    pkg.setText(h::Podtochki, 4, structured);
}

// Records the pop-up menus a form asks for.
class PopupRecorder final : public forms::FormObserver {
public:
    void formChanged(forms::Form&, forms::FormProperty) override {}
    void controlChanged(forms::Control&, forms::Property) override {}
    void menuChanged(forms::MenuItem&) override {}
    void popupRequested(forms::Form&, forms::MenuItem& menu) override { popups << &menu; }
    void focusRequested(forms::Control&) override {}
    QList<forms::MenuItem*> popups;
};

}  // namespace

class TestNavigation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choosingAPointShowsItsStoredText_data();
    void choosingAPointShowsItsStoredText();
    void titleLookup_data();
    void titleLookup();
    void returningToAPoint_data();
    void returningToAPoint();
    void coveredPointIsNotRestarted();
    void slot17LocksThePlanWhileTheClockRuns_data();
    void slot17LocksThePlanWhileTheClockRuns();
    void lockedPlanIgnoresTheClick();

    void informationEntryReplacesTheTextAndKeepsThePicture();
    void authorsEntries_data();
    void authorsEntries();
    void rightClickOnTheFormOpensTheInformationMenu_data();
    void rightClickOnTheFormOpensTheInformationMenu();

    void naturalSizeInTwips_data();
    void naturalSizeInTwips();
    void pictureClickOpensOnlyWhatTheBoxCutsOff_data();
    void pictureClickOpensOnlyWhatTheBoxCutsOff();
    void pictureClickWithoutAPictureDoesNothing();
    void secondOpeningShowsTheSecondPicture();
    void fullSizeViewFollowsItsWindow_data();
    void fullSizeViewFollowsItsWindow();
};

void TestNavigation::choosingAPointShowsItsStoredText_data()
{
    QTest::addColumn<bool>("outOfOrder");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("budget");
    QTest::newRow("1.2") << false << 2 << u"    1.2. Структурни"_s << 14;
    QTest::newRow("2.") << false << 3 << u"    2. Модулно програмиране"_s << 16;
    QTest::newRow("first point") << false << 0 << u"    1. Типове езици за програмиране"_s << 10;
    QTest::newRow("last point") << false << 9 << u"    3.2. Локални и глобални променливи"_s << 28;
    // The text goes with the stored entry and the budget with the shown position.
    QTest::newRow("1.2 stored after 2.") << true << 2 << u"    1.2. Структурни"_s << 14;
    QTest::newRow("2. stored before 1.2") << true << 3 << u"    2. Модулно програмиране"_s << 16;
}

void TestNavigation::choosingAPointShowsItsStoredText()
{
    QFETCH(bool, outOfOrder);
    QFETCH(int, position);
    QFETCH(QString, heading);
    QFETCH(int, budget);
    auto f = startLesson({}, outOfOrder ? storeStructuredAfterModular : std::function<void(package::LessonPackage&)>());
    auto& lesson = f->lesson();

    lesson.List_Ur(0).userSelect(position);

    const int k = position + 1;
    QCOMPARE(firstLine(lesson.Text_U(1).text()), heading);
    QCOMPARE(lesson.Point_Time[0], k);
    QCOMPARE(lesson.Point_Time[static_cast<size_t>(k)], budget);
    QCOMPARE(lesson.Strip_Steps, budget);
    QCOMPARE(lesson.Strip_Geometry[20], static_cast<float>(5000 / budget));
    // The shipped pictures of the plan are all "0": the default (empty) picture.
    QVERIFY(lesson.Picture_Ur(0).picture().isEmpty());
    QCOMPARE(lesson.Point_Picture, 0.0);

    runSeconds(lesson, 1);
    QCOMPARE(lesson.Point_Time[static_cast<size_t>(k)], budget - 1);
}

void TestNavigation::titleLookup_data()
{
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QString>("topicPicture");
    QTest::addColumn<QString>("entryPicture");
    QTest::addColumn<QString>("textHeading");
    QTest::addColumn<int>("pointPicture");

    QTest::newRow("entry with a picture")
        << u"1.2. Структурни"_s << u"0"_s << u"7.9"_s << u"    1.2. Структурни"_s << 7;
    QTest::newRow("entry picture not a number")
        << u"1.2. Структурни"_s << u"5"_s << u"без"_s << u"    1.2. Структурни"_s << 0;
    // A title that matches nothing keeps the text and shows the picture of entry 0, the topic's.
    QTest::newRow("no entry matches") << u"1.2 Структурни"_s << u"5"_s << u"7"_s
                                      << firstLine(lesson::LessonWindow::StoredCaption) << 5;
    // Case counts.
    QTest::newRow("case differs") << u"1.2. структурни"_s << u"0"_s << u"7"_s
                                  << firstLine(lesson::LessonWindow::StoredCaption) << 0;
}

void TestNavigation::titleLookup()
{
    QFETCH(QString, shownTitle);
    QFETCH(QString, topicPicture);
    QFETCH(QString, entryPicture);
    QFETCH(QString, textHeading);
    QFETCH(int, pointPicture);
    auto f = startLesson({}, [&](package::LessonPackage& pkg) {
        pkg.list(h::Spi_GR, 3)[0] = topicPicture;
        pkg.list(h::Spi_GR, 3)[StructuredEntry] = entryPicture;
    });
    auto& lesson = f->lesson();
    // A text that only a lookup without a match leaves in place.
    lesson.Text_U(1).setText(lesson::LessonWindow::StoredCaption + u"\r\n"_s);
    lesson.List_Ur(0).setItem(2, shownTitle);

    lesson.List_Ur(0).userSelect(2);

    QCOMPARE(firstLine(lesson.Text_U(1).text()), textHeading);
    QCOMPARE(lesson.Point_Picture, static_cast<double>(pointPicture));
    const auto& pkg = f->session->package();
    const QString expected =
        pointPicture > 0 ? pkg.picture(h::Grafika_G, pointPicture).source : pkg.picture(h::Grafika_W, 1).source;
    QCOMPARE(lesson.Picture_Ur(0).picture(), expected);
    // Without a picture of its own the point leaves the store as the topic's picture set it.
    QCOMPARE(lesson.Picture_Source, pointPicture > 0 || topicPicture == u"5"_s ? 1 : 0);
    // The clock starts whatever the lookup found.
    QCOMPARE(lesson.Point_Time[3], 14);
}

void TestNavigation::returningToAPoint_data()
{
    QTest::addColumn<bool>("resume");
    QTest::newRow("slot 18 on: resumes") << true;
    QTest::newRow("slot 18 off: restarts") << false;
}

void TestNavigation::returningToAPoint()
{
    QFETCH(bool, resume);
    auto f = startLesson(resume ? QList<int>{} : QList<int>{18});
    auto& lesson = f->lesson();

    lesson.List_Ur(0).userSelect(0);
    runSeconds(lesson, 3);
    QCOMPARE(lesson.Point_Time[1], 7);
    lesson.List_Ur(0).userSelect(1);
    runSeconds(lesson, 2);
    // Leaving a point keeps its seconds left.
    QCOMPARE(lesson.Point_Time[1], 7);
    QCOMPARE(lesson.Point_Time[2], 10);

    lesson.List_Ur(0).userSelect(0);
    const int expected = resume ? 7 : 10;
    QCOMPARE(lesson.Point_Time[1], expected);
    QCOMPARE(lesson.Strip_Steps, expected);
    QCOMPARE(lesson.Strip_Geometry[20], static_cast<float>(5000 / expected));
    runSeconds(lesson, 1);
    QCOMPARE(lesson.Point_Time[1], expected - 1);
    QCOMPARE(lesson.Shape_Lenta(0).height(), 5000 - 5000 / expected);
    QCOMPARE(lesson.Point_Time[2], 10);
}

void TestNavigation::coveredPointIsNotRestarted()
{
    auto f = startLesson({});
    auto& lesson = f->lesson();
    lesson.List_Ur(0).userSelect(0);
    runSeconds(lesson, 10);
    QCOMPARE(lesson.Point_Done[1], 1);
    lesson.List_Ur(0).userSelect(1);
    runSeconds(lesson, 1);
    QCOMPARE(lesson.Strip_Steps, 12);
    const auto geometry = lesson.Strip_Geometry;
    const int yellow = lesson.Shape_Lenta(0).height();

    lesson.List_Ur(0).userSelect(0);
    QCOMPARE(firstLine(lesson.Text_U(1).text()), u"    1. Типове езици за програмиране"_s);
    QCOMPARE(lesson.Point_Time[0], 1);
    QCOMPARE(lesson.Point_Time[1], 0);
    QCOMPARE(lesson.Strip_Steps, 12);
    QVERIFY(lesson.Strip_Geometry == geometry);

    runSeconds(lesson, 1);
    QVERIFY(!lesson.Shape_Lenta(0).isVisible());
    QVERIFY(!lesson.Shape_Lenta(1).isVisible());
    QCOMPARE(lesson.Shape_Lenta(0).height(), yellow);
    QCOMPARE(lesson.Point_Done[0], 9);
    QCOMPARE(lesson.Strip_Geometry[29], 1.0f);
    // The other point's clock did not run meanwhile.
    QCOMPARE(lesson.Point_Time[2], 11);
}

void TestNavigation::slot17LocksThePlanWhileTheClockRuns_data()
{
    QTest::addColumn<bool>("slot17");
    QTest::newRow("slot 17 off: locked") << false;
    QTest::newRow("slot 17 on: free") << true;
}

void TestNavigation::slot17LocksThePlanWhileTheClockRuns()
{
    QFETCH(bool, slot17);
    auto f = startLesson(slot17 ? QList<int>{} : QList<int>{17});
    auto& lesson = f->lesson();
    auto& plan = lesson.List_Ur(0);

    plan.userSelect(0);
    QCOMPARE(plan.isEnabled(), slot17);
    runSeconds(lesson, 9);
    QCOMPARE(plan.isEnabled(), slot17);
    // The user cannot move to another point meanwhile.
    plan.userSelect(4);
    QCOMPARE(lesson.Point_Time[0], slot17 ? 5 : 1);
    if (slot17)
        plan.userSelect(0);

    runSeconds(lesson, 1);
    QCOMPARE(lesson.Point_Done[1], 1);
    QCOMPARE(plan.isEnabled(), slot17);
    runSeconds(lesson, 1);
    QVERIFY(plan.isEnabled());

    // Each choice locks it again, a covered point's until the next second.
    plan.userSelect(0);
    QCOMPARE(plan.isEnabled(), slot17);
    runSeconds(lesson, 1);
    QVERIFY(plan.isEnabled());
}

void TestNavigation::lockedPlanIgnoresTheClick()
{
    auto f = startLesson({10});
    auto& lesson = f->lesson();
    lesson.List_Ur(0).setListIndex(2);
    QCOMPARE(lesson.Text_U(1).text(), lesson::LessonWindow::PlanLockedText);
    QCOMPARE(lesson.Point_Time[0], 0);
    runSeconds(lesson, 20);
    QCOMPARE(lesson.Point_Time[3], 14);
}

void TestNavigation::informationEntryReplacesTheTextAndKeepsThePicture()
{
    auto f = startLesson({}, [](package::LessonPackage& pkg) { pkg.list(h::Spi_GR, 3)[StructuredEntry] = u"7"_s; });
    auto& lesson = f->lesson();
    const auto& pkg = f->session->package();
    auto& pictures = f->session->pictureWindow();
    lesson.List_Ur(0).userSelect(2);
    const QString pointText = lesson.Text_U(1).text();
    QCOMPARE(lesson.Picture_Ur(0).picture(), pkg.picture(h::Grafika_G, 7).source);

    for (int i = 1; i <= 9; ++i) {
        lesson.Sydyrv_pla(i).userChose();
        QCOMPARE(lesson.Text_U(1).text(), pkg.text(h::Dopyln_M, i));
        // The information picture is empty in this lesson: the point's picture stays.
        QCOMPARE(lesson.Picture_Ur(0).picture(), pkg.picture(h::Grafika_G, 7).source);
        QCOMPARE(lesson.Point_Picture, 7.0);
        QCOMPARE(lesson.Picture_Source, 1);
    }
    lesson.Picture_Ur(0).userClicked();
    QVERIFY(pictures.form().isVisible());
    QCOMPARE(pictures.Grafika_G(0).picture(), pkg.picture(h::Grafika_G, 7).source);

    lesson.List_Ur(0).userSelect(2);
    QCOMPARE(lesson.Text_U(1).text(), pointText);
}

void TestNavigation::authorsEntries_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("showsSponsor");
    QTest::newRow("sponsor") << 1 << true;
    QTest::newRow("lesson author") << 2 << false;
    QTest::newRow("about the program") << 3 << false;
}

void TestNavigation::authorsEntries()
{
    QFETCH(int, entry);
    QFETCH(bool, showsSponsor);
    auto f = startLesson({});
    auto& lesson = f->lesson();
    const auto& pkg = f->session->package();
    auto& pictures = f->session->pictureWindow();
    const QString sponsor = pkg.picture(h::Grafika_W, 2).source;
    QVERIFY(!sponsor.isEmpty());

    lesson.awtori(entry).userChose();
    QCOMPARE(lesson.Text_U(1).text(), pkg.text(h::Reklama_Par, entry));
    QCOMPARE(lesson.Picture_Ur(0).picture(), showsSponsor ? sponsor : QString());
    QCOMPARE(lesson.Point_Picture, showsSponsor ? 2.0 : 0.0);
    QCOMPARE(lesson.Picture_Source, showsSponsor ? 2 : 0);

    // Once the sponsor's picture is up the other entries leave it, and it opens at full size.
    lesson.awtori(1).userChose();
    for (int other = 2; other <= 3; ++other) {
        lesson.awtori(other).userChose();
        QCOMPARE(lesson.Text_U(1).text(), pkg.text(h::Reklama_Par, other));
        QCOMPARE(lesson.Picture_Ur(0).picture(), sponsor);
    }
    lesson.Picture_Ur(0).userClicked();
    QVERIFY(pictures.form().isVisible());
    QCOMPARE(pictures.Grafika_G(0).picture(), sponsor);
}

void TestNavigation::rightClickOnTheFormOpensTheInformationMenu_data()
{
    QTest::addColumn<forms::MouseButton>("button");
    QTest::addColumn<bool>("onPicture");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right on the form") << forms::MouseButton::Right << false << true;
    QTest::newRow("left on the form") << forms::MouseButton::Left << false << false;
    QTest::newRow("middle on the form") << forms::MouseButton::Middle << false << false;
    QTest::newRow("right on the picture") << forms::MouseButton::Right << true << false;
}

void TestNavigation::rightClickOnTheFormOpensTheInformationMenu()
{
    QFETCH(forms::MouseButton, button);
    QFETCH(bool, onPicture);
    QFETCH(bool, opens);
    auto f = startLesson({});
    auto& lesson = f->lesson();
    PopupRecorder recorder;
    lesson.form().setObserver(&recorder);

    if (onPicture)
        lesson.Picture_Ur(0).userMouseDown(button, 100, 100);
    else
        lesson.form().userMouseDown(button, 600, 7800);

    lesson.form().setObserver(nullptr);
    QCOMPARE(recorder.popups, opens ? QList<forms::MenuItem*>{&lesson.mnu_Sydyrv_plan()} : QList<forms::MenuItem*>{});
}

void TestNavigation::naturalSizeInTwips_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("size");
    // Pictures are stored at twice the size their box shows them.
    QTest::newRow("440 x 344 pixels") << h::Grafika_G.toString() << 7 << QSize(6600, 5160);
    QTest::newRow("sponsor, 206 x 288") << h::Grafika_W.toString() << 2 << QSize(3090, 4320);
    QTest::newRow("empty picture") << h::Grafika_W.toString() << 1 << QSize(0, 0);
}

void TestNavigation::naturalSizeInTwips()
{
    QFETCH(QString, holder);
    QFETCH(int, index);
    QFETCH(QSize, size);
    const auto pkg = package::LessonPackage::shipped();
    QCOMPARE(lesson::PictureWindow::naturalSize(pkg.picture(holder, index)), size);
}

void TestNavigation::pictureClickOpensOnlyWhatTheBoxCutsOff_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("widthFactor");
    QTest::addColumn<int>("heightFactor");
    QTest::addColumn<bool>("opens");
    // Picture 7 is 6600 × 5160 twips; the lesson window's box is 1545 × 2160 at the design size
    // and grows with the window.
    QTest::newRow("larger both ways") << 7 << 1 << 1 << true;
    QTest::newRow("box larger both ways") << 7 << 5 << 3 << false;
    QTest::newRow("box only wider") << 7 << 5 << 1 << true;
    QTest::newRow("box only taller") << 7 << 1 << 3 << true;
}

void TestNavigation::pictureClickOpensOnlyWhatTheBoxCutsOff()
{
    QFETCH(int, picture);
    QFETCH(int, widthFactor);
    QFETCH(int, heightFactor);
    QFETCH(bool, opens);
    auto f = startLesson(
        {}, [&](package::LessonPackage& pkg) { pkg.list(h::Spi_GR, 3)[StructuredEntry] = QString::number(picture); });
    auto& lesson = f->lesson();
    auto& pictures = f->session->pictureWindow();
    const auto& pkg = f->session->package();
    lesson.form().setClientSize(11880 * widthFactor, 8190 * heightFactor);
    lesson.List_Ur(0).userSelect(2);
    QCOMPARE(lesson.Picture_Source, 1);

    lesson.Picture_Ur(0).userClicked();

    QCOMPARE(pictures.form().isVisible(), opens);
    if (!opens) {
        QVERIFY(pictures.Grafika_G(0).picture().isEmpty());
        return;
    }
    const QSize size = lesson::PictureWindow::naturalSize(pkg.picture(h::Grafika_G, picture));
    QCOMPARE(pictures.form().caption(), u"Пълен размер на графиката"_s);
    QCOMPARE(pictures.Grafika_G(0).picture(), pkg.picture(h::Grafika_G, picture).source);
    QCOMPARE(pictures.Grafika_G(0).geometry(), (forms::Rect{20, 20, size.width(), size.height()}));
    QCOMPARE(pictures.form().clientWidth(), size.width() + 100);
    QCOMPARE(pictures.form().clientHeight(), size.height() + 100);
}

void TestNavigation::pictureClickWithoutAPictureDoesNothing()
{
    auto f = startLesson({});
    auto& lesson = f->lesson();
    auto& pictures = f->session->pictureWindow();
    lesson.Picture_Ur(0).userClicked();  // the topic's default picture
    lesson.List_Ur(0).userSelect(2);     // a point without a picture
    lesson.Picture_Ur(0).userClicked();
    // A negative picture number is no picture either, whatever store it names.
    lesson.Point_Picture = -2;
    lesson.Picture_Source = 2;
    lesson.Picture_Ur(0).userClicked();
    QVERIFY(!pictures.form().isVisible());
    QVERIFY(!pictures.form().isLoaded());
}

void TestNavigation::secondOpeningShowsTheSecondPicture()
{
    auto f = startLesson({}, [](package::LessonPackage& pkg) { pkg.list(h::Spi_GR, 3)[StructuredEntry] = u"7"_s; });
    auto& lesson = f->lesson();
    auto& pictures = f->session->pictureWindow();
    const auto& pkg = f->session->package();

    lesson.List_Ur(0).userSelect(2);
    lesson.Picture_Ur(0).userClicked();
    QCOMPARE(pictures.form().clientWidth(), 6600 + 100);

    lesson.awtori(1).userChose();
    lesson.Picture_Ur(0).userClicked();

    int open = 0;
    for (forms::Form* form : f->session->forms())
        open += form->caption() == lesson::PictureWindow::Caption && form->isVisible() ? 1 : 0;
    QCOMPARE(open, 1);
    QCOMPARE(pictures.Grafika_G(0).picture(), pkg.picture(h::Grafika_W, 2).source);
    QCOMPARE(pictures.Grafika_G(0).geometry(), (forms::Rect{20, 20, 3090, 4320}));
    QCOMPARE(pictures.form().clientWidth(), 3090 + 100);
    QCOMPARE(pictures.form().clientHeight(), 4320 + 100);
}

void TestNavigation::fullSizeViewFollowsItsWindow_data()
{
    // A picture drawn at twice its box's size (440 × 344 pixels), in the tasks window's margins.
    QTest::addColumn<double>("across");  // the window's client area made this many times its opening size
    QTest::addColumn<double>("down");
    QTest::addColumn<double>("scale");  // the picture's shown size against its stored size
    QTest::newRow("opening size: as stored") << 1.0 << 1.0 << 1.0;
    QTest::newRow("half as large again") << 1.5 << 1.5 << 1.5;
    QTest::newRow("much larger: twice, no more") << 4.0 << 4.0 << 2.0;
    QTest::newRow("wider only: the height holds it") << 3.0 << 1.0 << 1.0;
    QTest::newRow("smaller: whole, scaled down") << 0.5 << 0.8 << 0.5;
}

void TestNavigation::fullSizeViewFollowsItsWindow()
{
    QFETCH(double, across);
    QFETCH(double, down);
    QFETCH(double, scale);
    QTemporaryDir dir;
    QImage image(440, 344, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = dir.filePath(u"large.png"_s);
    QVERIFY(image.save(path));

    lesson::PictureWindow pictures;
    const package::Picture picture{path};
    const QSize stored = lesson::PictureWindow::naturalSize(picture);
    QCOMPARE(stored, QSize(440 * 15, 344 * 15));
    const QSize margin(100, 150);
    pictures.showFullSize(picture, stored, margin);
    QCOMPARE(pictures.Grafika_G(0).geometry(), (forms::Rect{20, 20, stored.width(), stored.height()}));
    QCOMPARE(pictures.form().clientWidth(), stored.width() + margin.width());

    pictures.form().userResized(qRound((stored.width() + margin.width()) * across),
                                qRound((stored.height() + margin.height()) * down));
    const forms::Rect shown = pictures.Grafika_G(0).geometry();
    // Up to the margins' share of the resize.
    QVERIFY2(std::abs(shown.width / (stored.width() * scale) - 1) < 0.02, qPrintable(QString::number(shown.width)));
    // The proportions are kept and the whole picture is inside the window.
    QVERIFY(std::abs(double(shown.width) / shown.height - 440.0 / 344) < 0.01);
    QVERIFY(shown.left + shown.width <= pictures.form().clientWidth());
    QVERIFY(shown.top + shown.height <= pictures.form().clientHeight());
    QVERIFY(shown.width <= 2 * stored.width());
    // In the middle of the room the margins leave, where the window is larger than the picture.
    QCOMPARE(shown.left, 20 + std::max(0, (pictures.form().clientWidth() - margin.width() - shown.width) / 2));
    QCOMPARE(shown.top, 20 + std::max(0, (pictures.form().clientHeight() - margin.height() - shown.height) / 2));
    if (scale == 1.0 || scale == 2.0)
        QCOMPARE(shown.width, qRound(stored.width() * scale));
    QCOMPARE(pictures.Grafika_G(0).fit(), forms::PictureFit::Fill);
}

QTEST_GUILESS_MAIN(TestNavigation)
#include "tst_navigation.moc"
