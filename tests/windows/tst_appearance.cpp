#include "support/ConfigBuilder.h"
#include "support/LessonFixture.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using forms::Colour;
using forms::rgb;

class TestAppearance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadingShowsTheStoredColoursAndSplitsThem();
    void optionClickOnlyLoadsTheSliders_data();
    void optionClickOnlyLoadsTheSliders();
    void sliderMoveColoursOnlyItsGroup_data();
    void sliderMoveColoursOnlyItsGroup();
    void codeLabelShowsDecimalAndHexadecimal_data();
    void codeLabelShowsDecimalAndHexadecimal();
    void movesOfAnEarlierGroupSurviveAGroupChange();
    void systemColourIsShownUntilASliderMoves();
    void fontListIsSortedAndSelectsTheStoredFont_data();
    void fontListIsSortedAndSelectsTheStoredFont();
    void sizeListSelectsOnlyAListedSize_data();
    void sizeListSelectsOnlyAListedSize();
    void fontAndSizeChoicesAreWrittenAtOnce();
    void savingAtOnceReappliesTheLessonLook();
    void savingAppliesTheMixedColoursAndFont();
    void savingColoursTheFocusViewButKeepsItsFont();
    void openingWhileOpenKeepsTheUnsavedMix();
    void cancellingLeavesTheLessonUnchanged_data();
    void cancellingLeavesTheLessonUnchanged();

private:
    static std::unique_ptr<LessonFixture> started() { return startWithConfiguration(ConfigBuilder().slot(31, 0)); }
    static void open(LessonFixture& f) { f.lesson().mnu_Cwqt().userChose(); }
    static appearance::AppearanceWindow& cwiat(LessonFixture& f) { return f.session->appearanceWindow(); }
    static forms::ListBox& look(LessonFixture& f) { return f.tasks().List_Un(2); }
    static QString item(LessonFixture& f, int n) { return look(f).item(n); }
    static Colour colourItem(LessonFixture& f, int n) { return item(f, n).toInt(); }
    // Every group's colour item agrees with its three part items.
    static void verifyGroupsAgree(LessonFixture& f)
    {
        for (int k = 0; k < 4; ++k) {
            const int colour = item(f, 4 * k + 3).toInt();
            QCOMPARE(item(f, 4 * k + 4), QString::number(colour & 0xFF));
            QCOMPARE(item(f, 4 * k + 5), QString::number((colour >> 8) & 0xFF));
            QCOMPARE(item(f, 4 * k + 6), QString::number((colour >> 16) & 0xFF));
        }
    }
    static QList<int> sliders(LessonFixture& f)
    {
        auto& w = cwiat(f);
        return {w.Slider1(0).value(), w.Slider1(1).value(), w.Slider1(2).value()};
    }
};

void TestAppearance::loadingShowsTheStoredColoursAndSplitsThem()
{
    auto f = started();
    // Colours the shipped list does not hold, and part items that disagree with them.
    f->lesson().form().setBackColour(rgb(10, 20, 30));
    f->lesson().Text_U(0).setBackColour(rgb(1, 2, 3));
    f->lesson().Text_U(0).setForeColour(rgb(40, 50, 60));
    f->lesson().Label_U(3).setBackColour(rgb(7, 8, 9));
    look(*f).setItem(5, u"99"_s);
    look(*f).setItem(18, u"99"_s);

    open(*f);
    auto& w = cwiat(*f);
    QVERIFY(w.form().isLoaded());
    QVERIFY(w.form().isVisible());
    QCOMPARE(w.form().caption(), u"Формиране на цвят/избор на шрифт"_s);
    QCOMPARE(item(*f, 3), QString::number(rgb(10, 20, 30)));
    verifyGroupsAgree(*f);
    QCOMPARE(sliders(*f), (QList<int>{10, 20, 30}));
    QCOMPARE(w.picColor().backColour(), rgb(10, 20, 30));
    QCOMPARE(w.Option1(0).backColour(), rgb(10, 20, 30));
    QCOMPARE(w.Option1(1).backColour(), rgb(1, 2, 3));
    QCOMPARE(w.Option1(2).backColour(), rgb(40, 50, 60));
    QCOMPARE(w.Option1(3).backColour(), rgb(7, 8, 9));
    QCOMPARE(w.Text_Cv(0).backColour(), rgb(1, 2, 3));
    QCOMPARE(w.Text_Cv(0).foreColour(), rgb(40, 50, 60));
    // The window keeps its design background until group 0 is mixed.
    QCOMPARE(w.form().backColour(), rgb(128, 128, 128));
    QVERIFY(w.Option1(0).isChecked());
    QCOMPARE(int(w.Colour_Target), 0);
    QCOMPARE(w.Label_Cv(3).caption(), u"Цвят"_s);
    QCOMPARE(w.Label_ST(0).caption(), u"R"_s);
    QCOMPARE(w.Label_ST(1).caption(), u"G"_s);
    QCOMPARE(w.Label_ST(2).caption(), u"B"_s);
    QCOMPARE(w.List_font(1).items(), (QStringList{u"8"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s, u"13"_s, u"14"_s}));
}

void TestAppearance::optionClickOnlyLoadsTheSliders_data()
{
    QTest::addColumn<int>("group");
    for (int i = 0; i < 4; ++i)
        QTest::addRow("group %d", i) << i;
}

void TestAppearance::optionClickOnlyLoadsTheSliders()
{
    QFETCH(int, group);
    auto f = started();
    f->lesson().Text_U(0).setForeColour(rgb(40, 50, 60));
    f->lesson().Label_U(3).setBackColour(rgb(200, 100, 5));
    open(*f);
    auto& w = cwiat(*f);
    const QStringList before = look(*f).items();
    const Colour colour = colourItem(*f, 4 * group + 3);

    w.Option1(group).userClicked();

    QCOMPARE(look(*f).items(), before);
    QCOMPARE(int(w.Colour_Target), group);
    QCOMPARE(sliders(*f), (QList<int>{colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF}));
    QCOMPARE(w.Mixed_Colour, colour);
    QCOMPARE(w.picColor().backColour(), colour);
    QCOMPARE(w.Option1(group).backColour(), colour);
    for (int j = 0; j < 3; ++j)
        QCOMPARE(w.Label_ST(j).caption(), QString::number(sliders(*f).at(j)));
    QVERIFY(w.Label_Cv(3).caption().startsWith(u"Цвят в 10/16-тичен код = "_s + QString::number(colour)));
}

void TestAppearance::sliderMoveColoursOnlyItsGroup_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("value");
    QTest::newRow("window background, red") << 0 << 0 << 17;
    QTest::newRow("text-box background, green") << 1 << 1 << 255;
    QTest::newRow("text colour, blue") << 2 << 2 << 77;
    QTest::newRow("button colour, red to zero") << 3 << 0 << 0;
}

void TestAppearance::sliderMoveColoursOnlyItsGroup()
{
    QFETCH(int, group);
    QFETCH(int, slider);
    QFETCH(int, value);
    auto f = started();
    open(*f);
    auto& w = cwiat(*f);
    const Colour boxBack = colourItem(*f, 7);
    const Colour boxText = colourItem(*f, 11);
    if (group != 0)
        w.Option1(group).userClicked();

    w.Slider1(slider).userMoved(value);

    const int base = 4 * group + 3;
    const QList<int> parts = sliders(*f);
    const Colour mixed = parts[0] + 256 * parts[1] + 65536 * parts[2];
    QCOMPARE(parts.at(slider), value);
    QCOMPARE(item(*f, base + 1 + slider), QString::number(value));
    QCOMPARE(item(*f, base), QString::number(mixed));
    verifyGroupsAgree(*f);
    QCOMPARE(w.Label_ST(slider).caption(), QString::number(value));
    QCOMPARE(w.picColor().backColour(), mixed);
    QCOMPARE(w.Option1(group).backColour(), mixed);
    QCOMPARE(w.form().backColour(), group == 0 ? mixed : rgb(128, 128, 128));
    QCOMPARE(w.Text_Cv(0).backColour(), group == 1 ? mixed : boxBack);
    QCOMPARE(w.Text_Cv(0).foreColour(), group == 2 ? mixed : boxText);
    // Nothing reaches the other windows before a save.
    QCOMPARE(f->lesson().form().backColour(), rgb(128, 0, 0));
    QCOMPARE(f->lesson().Text_U(0).backColour(), rgb(0, 128, 0));
    QCOMPARE(f->lesson().Text_U(0).foreColour(), rgb(8, 0, 0));
}

void TestAppearance::codeLabelShowsDecimalAndHexadecimal_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QString>("caption");
    QTest::newRow("grey") << 128 << 128 << 128 << u"Цвят в 10/16-тичен код = 8421504 /H808080"_s;
    QTest::newRow("red alone") << 255 << 0 << 0 << u"Цвят в 10/16-тичен код = 255 /HFF"_s;
    QTest::newRow("black") << 0 << 0 << 0 << u"Цвят в 10/16-тичен код = 0 /H0"_s;
    QTest::newRow("blue reads first") << 1 << 0 << 255 << u"Цвят в 10/16-тичен код = 16711681 /HFF0001"_s;
}

void TestAppearance::codeLabelShowsDecimalAndHexadecimal()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QString, caption);
    auto f = started();
    open(*f);
    auto& w = cwiat(*f);
    w.Option1(3).userClicked();
    w.Slider1(0).userMoved(red);
    w.Slider1(1).userMoved(green);
    w.Slider1(2).userMoved(blue);
    QCOMPARE(w.Label_Cv(3).caption(), caption);
    QCOMPARE(item(*f, 15), QString::number(rgb(red, green, blue)));
}

void TestAppearance::movesOfAnEarlierGroupSurviveAGroupChange()
{
    auto f = started();
    open(*f);
    auto& w = cwiat(*f);
    w.Slider1(2).userMoved(200);
    w.Option1(1).userClicked();
    w.Slider1(0).userMoved(33);
    verifyGroupsAgree(*f);
    w.Option1(0).userClicked();
    QCOMPARE(sliders(*f), (QList<int>{128, 0, 200}));
    QCOMPARE(item(*f, 3), QString::number(rgb(128, 0, 200)));
    QCOMPARE(item(*f, 7), QString::number(rgb(33, 128, 0)));
}

void TestAppearance::systemColourIsShownUntilASliderMoves()
{
    auto f = started();
    // A system colour: top bit set, the system's index in the low byte.
    const auto system = static_cast<Colour>(0x8000000Fu);
    f->lesson().Label_U(3).setBackColour(system);
    open(*f);
    auto& w = cwiat(*f);
    QCOMPARE(item(*f, 15), u"-2147483633"_s);
    QCOMPARE(w.Option1(3).backColour(), system);
    QCOMPARE(item(*f, 16), u"15"_s);
    QCOMPARE(item(*f, 17), u"0"_s);
    QCOMPARE(item(*f, 18), u"0"_s);

    w.Option1(3).userClicked();
    QCOMPARE(sliders(*f), (QList<int>{15, 0, 0}));
    QCOMPARE(item(*f, 15), u"-2147483633"_s);

    w.Slider1(1).userMoved(10);
    QCOMPARE(item(*f, 15), QString::number(rgb(15, 10, 0)));
    QCOMPARE(w.Option1(3).backColour(), rgb(15, 10, 0));
    verifyGroupsAgree(*f);
}

void TestAppearance::fontListIsSortedAndSelectsTheStoredFont_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("previewFont");
    QTest::newRow("installed") << u"Tahoma"_s << 2 << u"Tahoma"_s;
    QTest::newRow("not installed") << u"Garamond"_s << -1 << u"Times New Roman"_s;
    QTest::newRow("case differs") << u"arial"_s << -1 << u"Times New Roman"_s;
}

void TestAppearance::fontListIsSortedAndSelectsTheStoredFont()
{
    QFETCH(QString, font);
    QFETCH(int, selected);
    QFETCH(QString, previewFont);
    auto f = started();
    f->lesson().Text_U(0).setFontName(font);
    open(*f);
    auto& w = cwiat(*f);
    QCOMPARE(w.List_font(0).items(),
             (QStringList{u"Arial"_s, u"Courier New"_s, u"Tahoma"_s, u"Times New Roman"_s, u"Verdana"_s}));
    QCOMPARE(w.List_font(0).listIndex(), selected);
    QCOMPARE(item(*f, 1), font);
    QCOMPARE(w.Text_Cv(0).fontName(), previewFont);
}

void TestAppearance::sizeListSelectsOnlyAListedSize_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("stored");
    QTest::newRow("listed") << 12.0 << 4 << u"12"_s;
    QTest::newRow("smallest listed") << 8.0 << 0 << u"8"_s;
    QTest::newRow("above the list") << 16.0 << -1 << u"16"_s;
    QTest::newRow("below the list") << 7.0 << -1 << u"7"_s;
    QTest::newRow("fractional") << 9.75 << -1 << u"9.75"_s;
}

void TestAppearance::sizeListSelectsOnlyAListedSize()
{
    QFETCH(double, size);
    QFETCH(int, selected);
    QFETCH(QString, stored);
    auto f = started();
    f->lesson().Text_U(0).setFontSize(size);
    open(*f);
    auto& w = cwiat(*f);
    QCOMPARE(w.List_font(1).listIndex(), selected);
    QCOMPARE(item(*f, 2), stored);
    QCOMPARE(w.Text_Cv(0).fontSize(), size);
}

void TestAppearance::fontAndSizeChoicesAreWrittenAtOnce()
{
    auto f = started();
    open(*f);
    auto& w = cwiat(*f);
    w.List_font(0).userSelect(1);
    QCOMPARE(item(*f, 1), u"Courier New"_s);
    QCOMPARE(w.Text_Cv(0).fontName(), u"Courier New"_s);
    w.List_font(1).userSelect(6);
    QCOMPARE(item(*f, 2), u"14"_s);
    QCOMPARE(w.Text_Cv(0).fontSize(), 14.0);
    QCOMPARE(f->lesson().Text_U(0).fontName(), u"Times New Roman"_s);
    QCOMPARE(f->lesson().Text_U(0).fontSize(), 12.0);
}

void TestAppearance::savingAtOnceReappliesTheLessonLook()
{
    auto f = started();
    auto& lesson = f->lesson();
    auto& tasks = f->tasks();
    lesson.Text_U(0).setFontName(u"Courier New"_s);
    lesson.Text_U(0).setFontSize(10);
    // Looks that differ from the lesson window's own, all of which a save overrides.
    lesson.Label_U(0).setBackColour(rgb(1, 1, 1));
    lesson.Label_U(1).setBackColour(rgb(2, 2, 2));
    lesson.Text_U(1).setBackColour(rgb(3, 3, 3));
    tasks.form().setBackColour(rgb(4, 4, 4));
    tasks.Picture_Un(0).setBackColour(rgb(5, 5, 5));
    for (int i = 0; i <= 4; ++i) {
        tasks.Text_Un(i).setBackColour(rgb(6, 6, 6));
        tasks.Text_Un(i).setForeColour(rgb(7, 7, 7));
        tasks.Text_Un(i).setFontName(u"Verdana"_s);
        tasks.Text_Un(i).setFontSize(13);
    }

    open(*f);
    cwiat(*f).mnu_zapis().userChose();

    QVERIFY(!cwiat(*f).form().isLoaded());
    QVERIFY(!cwiat(*f).form().isVisible());
    const Colour windowBack = lesson.form().backColour();
    QCOMPARE(windowBack, rgb(128, 0, 0));
    QCOMPARE(tasks.form().backColour(), windowBack);
    for (forms::Control* c :
         {static_cast<forms::Control*>(&lesson.Label_U(1)), static_cast<forms::Control*>(&lesson.Label_U(2)),
          static_cast<forms::Control*>(&lesson.Picture_Ur(0)), static_cast<forms::Control*>(&tasks.Picture_Un(0))})
        QCOMPARE(c->backColour(), windowBack);
    // The button colour comes from the topic heading only.
    QCOMPARE(lesson.Label_U(3).backColour(), rgb(192, 0, 0));
    QCOMPARE(lesson.Label_U(0).backColour(), rgb(192, 0, 0));
    QList<forms::Control*> boxes = {&lesson.Text_U(0), &lesson.Text_U(1), &lesson.List_Ur(0)};
    for (int i = 0; i <= 4; ++i)
        boxes.append(&tasks.Text_Un(i));
    for (forms::Control* c : boxes) {
        QCOMPARE(c->backColour(), rgb(0, 128, 0));
        QCOMPARE(c->foreColour(), rgb(8, 0, 0));
        QCOMPARE(c->fontName(), u"Courier New"_s);
        QCOMPARE(c->fontSize(), 10.0);
    }
}

void TestAppearance::savingAppliesTheMixedColoursAndFont()
{
    auto f = started();
    open(*f);
    auto& w = cwiat(*f);
    w.Slider1(1).userMoved(64);  // window background 128, 64, 0
    w.Option1(1).userClicked();
    w.Slider1(2).userMoved(100);  // text-box background 0, 128, 100
    w.Option1(2).userClicked();
    w.Slider1(0).userMoved(250);  // text colour 250, 0, 0
    w.Option1(3).userClicked();
    w.Slider1(2).userMoved(9);  // button colour 192, 0, 9
    w.List_font(0).userSelect(4);
    w.List_font(1).userSelect(0);
    w.mnu_zapis().userChose();

    auto& lesson = f->lesson();
    auto& tasks = f->tasks();
    QCOMPARE(lesson.form().backColour(), rgb(128, 64, 0));
    QCOMPARE(tasks.form().backColour(), rgb(128, 64, 0));
    QCOMPARE(lesson.Picture_Ur(0).backColour(), rgb(128, 64, 0));
    QCOMPARE(lesson.Label_U(0).backColour(), rgb(192, 0, 9));
    QCOMPARE(lesson.Label_U(3).backColour(), rgb(192, 0, 9));
    for (forms::Control* c :
         {static_cast<forms::Control*>(&lesson.List_Ur(0)), static_cast<forms::Control*>(&tasks.Text_Un(0)),
          static_cast<forms::Control*>(&tasks.Text_Un(4))}) {
        QCOMPARE(c->backColour(), rgb(0, 128, 100));
        QCOMPARE(c->foreColour(), rgb(250, 0, 0));
        QCOMPARE(c->fontName(), u"Verdana"_s);
        QCOMPARE(c->fontSize(), 8.0);
    }
    // Controls outside the lists keep their look.
    QCOMPARE(tasks.List_Un(1).backColour(), rgb(0, 128, 0));
    QCOMPARE(tasks.Chasownik_Label(0).backColour(), rgb(128, 0, 0));
}

void TestAppearance::savingColoursTheFocusViewButKeepsItsFont()
{
    auto f = started();
    auto& view = f->session->focusWindow();
    QVERIFY(!view.form().isLoaded());
    open(*f);
    auto& w = cwiat(*f);
    w.Slider1(2).userMoved(70);  // window background 128, 0, 70
    w.Option1(1).userClicked();
    w.Slider1(0).userMoved(200);  // text-box background 200, 128, 0
    w.Option1(2).userClicked();
    w.Slider1(1).userMoved(30);  // text colour 8, 30, 0
    w.List_font(0).userSelect(0);
    w.List_font(1).userSelect(6);
    w.mnu_zapis().userChose();

    // Reaching the view loads it without showing it.
    QVERIFY(view.form().isLoaded());
    QVERIFY(!view.form().isVisible());
    QCOMPARE(view.form().backColour(), rgb(128, 0, 70));
    QCOMPARE(view.Obsho_Pole().backColour(), rgb(200, 128, 0));
    QCOMPARE(view.Obsho_Pole().foreColour(), rgb(8, 30, 0));
    QCOMPARE(view.Obsho_Pole().fontName(), u"Times New Roman"_s);
    QCOMPARE(view.Obsho_Pole().fontSize(), 10.0);
    QCOMPARE(f->lesson().Text_U(1).fontName(), u"Arial"_s);
}

void TestAppearance::openingWhileOpenKeepsTheUnsavedMix()
{
    auto f = started();
    open(*f);
    auto& w = cwiat(*f);
    w.Option1(2).userClicked();
    w.Slider1(0).userMoved(90);
    const QString code = w.Label_Cv(3).caption();
    QStringList before;
    for (int i = 1; i <= 18; ++i)
        before << item(*f, i);

    f->lesson().Text_U(0).setForeColour(rgb(1, 2, 3));
    f->lesson().Text_U(0).setFontSize(11);
    open(*f);

    // The window only comes to the front: the list still holds the student's mix, and the
    // window keeps its group, sliders and labels.
    QStringList after;
    for (int i = 1; i <= 18; ++i)
        after << item(*f, i);
    QCOMPARE(after, before);
    QCOMPARE(item(*f, 11), QString::number(rgb(90, 0, 0)));
    QVERIFY(w.form().isVisible());
    QVERIFY(w.Option1(2).isChecked());
    QCOMPARE(int(w.Colour_Target), 2);
    QCOMPARE(sliders(*f), (QList<int>{90, 0, 0}));
    QCOMPARE(w.Label_Cv(3).caption(), code);
    QCOMPARE(w.Text_Cv(0).foreColour(), rgb(90, 0, 0));
    QCOMPARE(w.List_font(1).listIndex(), 4);

    // Saving applies what the window shows.
    w.mnu_zapis().userChose();
    QCOMPARE(f->lesson().Text_U(0).foreColour(), rgb(90, 0, 0));
    QCOMPARE(f->lesson().Text_U(0).fontSize(), 12.0);

    // Once closed, the next opening seeds the list from the lesson window again.
    f->lesson().Text_U(0).setForeColour(rgb(1, 2, 3));
    open(*f);
    QCOMPARE(item(*f, 11), QString::number(rgb(1, 2, 3)));
}

void TestAppearance::cancellingLeavesTheLessonUnchanged_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Отказ") << false;
    QTest::newRow("close box") << true;
}

void TestAppearance::cancellingLeavesTheLessonUnchanged()
{
    QFETCH(bool, closeBox);
    auto f = started();
    open(*f);
    auto& w = cwiat(*f);
    w.Slider1(2).userMoved(50);
    w.Option1(1).userClicked();
    w.Slider1(0).userMoved(60);
    w.List_font(0).userSelect(0);
    if (closeBox)
        w.form().userRequestedClose();
    else
        w.mnu_Otkaz().userChose();

    QVERIFY(!w.form().isLoaded());
    QVERIFY(!w.form().isVisible());
    auto& lesson = f->lesson();
    QCOMPARE(lesson.form().backColour(), rgb(128, 0, 0));
    QCOMPARE(lesson.Text_U(0).backColour(), rgb(0, 128, 0));
    QCOMPARE(lesson.Text_U(0).fontName(), u"Times New Roman"_s);
    QCOMPARE(f->tasks().Text_Un(0).backColour(), rgb(0, 128, 0));
    // The cancelled choices stay in the list until the next opening.
    QCOMPARE(item(*f, 3), QString::number(rgb(128, 0, 50)));
    QCOMPARE(item(*f, 7), QString::number(rgb(60, 128, 0)));
    QCOMPARE(item(*f, 1), u"Arial"_s);

    // The next opening starts from the design and the lesson window's look.
    open(*f);
    QVERIFY(w.form().isLoaded());
    QVERIFY(w.Option1(0).isChecked());
    QCOMPARE(int(w.Colour_Target), 0);
    QCOMPARE(w.form().backColour(), rgb(128, 128, 128));
    QCOMPARE(w.Label_Cv(3).caption(), u"Цвят"_s);
    QCOMPARE(w.Label_ST(2).caption(), u"B"_s);
    QCOMPARE(sliders(*f), (QList<int>{128, 0, 0}));
    QCOMPARE(item(*f, 3), QString::number(rgb(128, 0, 0)));
    QCOMPARE(item(*f, 1), u"Times New Roman"_s);
    QCOMPARE(w.List_font(0).item(w.List_font(0).listIndex()), u"Times New Roman"_s);
    QCOMPARE(w.Text_Cv(0).backColour(), rgb(0, 128, 0));
    verifyGroupsAgree(*f);
}

QTEST_GUILESS_MAIN(TestAppearance)
#include "tst_appearance.moc"
