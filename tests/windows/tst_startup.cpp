#include "support/ConfigBuilder.h"
#include "support/LessonFixture.h"

#include "platform/Numbers.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
namespace h = package::holder;

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shippedRegisterLocksTheLesson();
    void windowsAndMenusAfterStartup();
    void planIsShownInNumberOrder();
    void captionShowsVersionAndDate_data();
    void captionShowsVersionAndDate();
    void pointClocksTakeTheRoundedBudgets_data();
    void pointClocksTakeTheRoundedBudgets();
    void applySettingsLocksExactlyWhatEachSlotGoverns_data();
    void applySettingsLocksExactlyWhatEachSlotGoverns();
    void emptyInformationTextDisablesItsEntry();
    void dictionarySelectsTheRememberedTerm();
    void saveMenuFollowsTheDriveType_data();
    void saveMenuFollowsTheDriveType();
    void tasksWindowIsLoadedBeforeTheConfigurationStep();
};

void TestStartup::shippedRegisterLocksTheLesson()
{
    LessonFixture f;
    f.session->start();
    auto& lesson = f.lesson();

    QVERIFY(!lesson.List_Ur(0).isEnabled());
    QCOMPARE(lesson.Text_U(1).text(), u"Достъпът до учебния материал е забранен!"_s);
    QVERIFY(!lesson.mnu_Wyprosi().isEnabled());
    QVERIFY(!lesson.mnu_Cwqt().isEnabled());
    QVERIFY(!lesson.mnu_Fokus().isEnabled());
    QVERIFY(lesson.Izhod().isEnabled());
    for (int i = 1; i <= 9; ++i)
        QCOMPARE(lesson.Sydyrv_pla(i).isEnabled(), i == 2);  // only entry 2 answers to no slot
    for (int i = 1; i <= 3; ++i)
        QVERIFY(lesson.awtori(i).isEnabled());

    auto& tasks = f.tasks();
    QVERIFY(!tasks.List_Un(0).isEnabled());
    QCOMPARE(tasks.Text_Un(1).text(), u"Достъпът до речника е забранен!"_s);
    QVERIFY(!tasks.List_Un(1).isEnabled());
    QVERIFY(!tasks.Chasownik_Label(0).isVisible());
    QVERIFY(!tasks.mnu_Pylen_Ekran().isEnabled());
    QVERIFY(!tasks.mnu_All_zadachi().isEnabled());
    QVERIFY(!tasks.mnu_ZapReshen(1).isEnabled() && !tasks.mnu_ZapReshen(1).isVisible());
    QVERIFY(!tasks.mnu_ZapReshen(2).isEnabled());
    QVERIFY(tasks.mnu_ZapReshen(3).isEnabled());
    QVERIFY(!f.chooser().Wremena(3).isEnabled());
    QVERIFY(!f.chooser().Wremena(5).isEnabled());
    QVERIFY(!lesson.Shape_Lenta(0).isVisible() && !lesson.Shape_Lenta(1).isVisible());

    QCOMPARE(lesson.runningTaskMarker(), 0);
    QCOMPARE(lesson.Text_U(0).text(), u"Функция - основни характеристики"_s);
    QVERIFY(lesson.Picture_Ur(0).picture().isEmpty());  // the default picture is empty
    QCOMPARE(lesson.Picture_Source, 0);
}

void TestStartup::windowsAndMenusAfterStartup()
{
    LessonFixture f;
    f.session->start();
    QVERIFY(f.lesson().form().isVisible());
    QVERIFY(f.tasks().form().isLoaded());
    QVERIFY(!f.tasks().form().isVisible());
    QVERIFY(!f.chooser().form().isVisible());
    QVERIFY(f.lesson().Timer1().isEnabled());
    QVERIFY(!f.tasks().Timer_n().isEnabled());

    auto captions = [](const forms::Form& form) {
        QStringList out;
        for (const auto& item : form.menuBar())
            out << item->caption();
        return out;
    };
    QCOMPARE(captions(f.lesson().form()), (QStringList{u"Изход"_s, u"Фокус"_s, u"Цвят/шрифт"_s, u"Задачи/Речник"_s,
                                                       u"Информация за урока"_s, u"Автори"_s}));
    QCOMPARE(f.lesson().mnu_Sydyrv_plan().children().size(), 9u);
    QCOMPARE(f.lesson().Sydyrv_pla(2).caption(), u"Използвана литература & Internet site"_s);
    QCOMPARE(f.lesson().awtor0().children().size(), 3u);
    QCOMPARE(captions(f.tasks().form()), (QStringList{u"Връщане към урока"_s, u"Ниво/Вид на задачи"_s, u"Фокус"_s,
                                                      u"Допълнително"_s, u"Запис"_s, u"Провери"_s, u"Спри"_s}));
    // The tasks window's load step: first task, ten seconds, condition box marked. Without a
    // configuration no task is offered, so nothing would keep an answer: the field is locked.
    QCOMPARE(f.tasks().Current_Task, 1);
    QCOMPARE(f.tasks().Task_Time_Left, 10.0);
    QVERIFY(f.tasks().Text_Un(0).isLocked());
    QCOMPARE(f.tasks().Focused_Box, 2);
    QCOMPARE(f.tasks().Text_Un(2).backColour(), forms::rgb(125, 110, 105));
    QCOMPARE(f.tasks().Text_Un(0).backColour(), 32768);
    QCOMPARE(f.session->package().item(h::Wremena, 0, 0), u"5"_s);
    QCOMPARE(f.session->package().item(h::Wremena, 1, 0), u"20"_s);
}

void TestStartup::planIsShownInNumberOrder()
{
    package::LessonPackage pkg = package::LessonPackage::shipped();
    QStringList& plan = pkg.list(h::Plan_Sorel, 0);
    const QStringList shipped = plan;
    // Store entry 3 before entry 2 and add an entry too short to be shown.
    plan.swapItemsAt(2, 3);
    plan.insert(4, u"кратко"_s);
    LessonFixture f(std::move(pkg));
    f.session->start();

    QStringList expected;
    QStringList stored = shipped.mid(1);
    std::sort(stored.begin(), stored.end());
    for (const QString& entry : stored)
        expected << entry.mid(4);
    QCOMPARE(f.lesson().List_Ur(0).items(), expected);
    QCOMPARE(f.lesson().List_Ur(0).item(0), u"1. Типове езици за програмиране "_s);
    QCOMPARE(f.lesson().List_Ur(0).item(2), u"1.2. Структурни"_s);
    // The short entry keeps its storage place and counts as a point of the plan.
    QCOMPARE(f.lesson().Point_Count, 11);
    QCOMPARE(f.lesson().Point_Done[0], 11);
}

void TestStartup::captionShowsVersionAndDate_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("version");
    QTest::newRow("shipped") << u"96"_s << u" .96"_s;
    QTest::newRow("above one") << u"105"_s << u" 1.05"_s;
    QTest::newRow("whole") << u"200"_s << u" 2"_s;
    QTest::newRow("zero") << u"0"_s << u" 0"_s;
    QTest::newRow("negative") << u"-5"_s << u"-.05"_s;
    QTest::newRow("negative above one") << u"-150"_s << u"-1.5"_s;
}

void TestStartup::captionShowsVersionAndDate()
{
    QFETCH(QString, stored);
    QFETCH(QString, version);
    package::LessonPackage pkg = package::LessonPackage::shipped();
    pkg.list(h::List_Ur, 3)[3] = stored;
    LessonFixture f(std::move(pkg));
    f.session->start();
    QCOMPARE(f.lesson().form().caption(), lesson::LessonWindow::StoredCaption
                                              + u" Функция - основни характеристики  Версия "_s + version
                                              + u" от 2009/10/28"_s);
    QVERIFY(lesson::LessonWindow::StoredCaption.endsWith(u'.'));
}

void TestStartup::pointClocksTakeTheRoundedBudgets_data()
{
    QTest::addColumn<QString>("budget");
    QTest::addColumn<int>("seconds");
    QTest::newRow("whole") << u"10"_s << 10;
    QTest::newRow("decimal comma ends the number") << u"24,1"_s << 24;
    QTest::newRow("fraction") << u"24.1"_s << 24;
    QTest::newRow("half to even below") << u"24.5"_s << 24;
    QTest::newRow("half to even above") << u"25.5"_s << 26;
    QTest::newRow("leading blanks") << u"  7"_s << 7;
    QTest::newRow("no number") << u"много"_s << 0;
}

void TestStartup::pointClocksTakeTheRoundedBudgets()
{
    QFETCH(QString, budget);
    QFETCH(int, seconds);
    package::LessonPackage pkg = package::LessonPackage::shipped();
    pkg.list(h::Wremena, 2)[3] = budget;
    LessonFixture f(std::move(pkg));
    f.session->start();
    QCOMPARE(f.lesson().Point_Time[3], seconds);
    QCOMPARE(f.lesson().Point_Time[0], 0);
    QCOMPARE(f.lesson().Point_Time[1], 10);  // shipped budgets are untouched
    QCOMPARE(f.lesson().Point_Done[0], f.lesson().Point_Count);
    QCOMPARE(f.lesson().Point_Done[3], 0);
}

void TestStartup::applySettingsLocksExactlyWhatEachSlotGoverns_data()
{
    QTest::addColumn<QList<int>>("off");
    QTest::addColumn<QStringList>("locked");
    QTest::newRow("slot 1: task list") << QList<int>{1} << QStringList{u"List_Un(1) disabled"_s};
    QTest::newRow("slot 3: task clock") << QList<int>{3} << QStringList{u"Chasownik_Label(0) hidden"_s};
    QTest::newRow("slot 4: dictionary") << QList<int>{4} << QStringList{u"List_Un(0) disabled"_s};
    QTest::newRow("slot 7: colours") << QList<int>{7} << QStringList{u"mnu_Cwqt disabled"_s};
    QTest::newRow("slot 8: levels") << QList<int>{8} << QStringList{u"Wremena(3) disabled"_s};
    QTest::newRow("slot 26: kinds") << QList<int>{26} << QStringList{u"Wremena(5) disabled"_s};
    QTest::newRow("slot 9: additional material") << QList<int>{9} << QStringList{u"Sydyrv_pla(1) disabled"_s};
    QTest::newRow("slot 10: plan") << QList<int>{10} << QStringList{u"List_Ur(0) disabled"_s};
    QTest::newRow("slot 11: answer only") << QList<int>{11} << QStringList{u"mnu_ZapReshen(2) disabled"_s};
    QTest::newRow("slot 13: point bar") << QList<int>{13}
                                        << QStringList{u"Shape_Lenta(0) hidden"_s, u"Shape_Lenta(1) hidden"_s};
    QTest::newRow("slot 14: more tasks") << QList<int>{14} << QStringList{u"mnu_All_zadachi disabled"_s};
    QTest::newRow("slot 15: condition and answer")
        << QList<int>{15} << QStringList{u"mnu_ZapReshen(1) disabled"_s, u"mnu_ZapReshen(1) hidden"_s};
    QTest::newRow("slot 16: tasks menu") << QList<int>{16} << QStringList{u"mnu_Wyprosi disabled"_s};
    QTest::newRow("slot 19: entries 3 and 5")
        << QList<int>{19} << QStringList{u"Sydyrv_pla(3) disabled"_s, u"Sydyrv_pla(5) disabled"_s};
    QTest::newRow("slot 20: entries 4 and 6")
        << QList<int>{20} << QStringList{u"Sydyrv_pla(4) disabled"_s, u"Sydyrv_pla(6) disabled"_s};
    QTest::newRow("slot 21: entries 5 and 7")
        << QList<int>{21} << QStringList{u"Sydyrv_pla(5) disabled"_s, u"Sydyrv_pla(7) disabled"_s};
    QTest::newRow("slot 22: entries 6 and 8")
        << QList<int>{22} << QStringList{u"Sydyrv_pla(6) disabled"_s, u"Sydyrv_pla(8) disabled"_s};
    QTest::newRow("slot 23: entries 7 and 9")
        << QList<int>{23} << QStringList{u"Sydyrv_pla(7) disabled"_s, u"Sydyrv_pla(9) disabled"_s};
    QTest::newRow("slots 19 and 23") << QList<int>{19, 23}
                                     << QStringList{u"Sydyrv_pla(3) disabled"_s, u"Sydyrv_pla(5) disabled"_s,
                                                    u"Sydyrv_pla(7) disabled"_s, u"Sydyrv_pla(9) disabled"_s};
    QTest::newRow("slot 24: focus views")
        << QList<int>{24} << QStringList{u"mnu_Fokus disabled"_s, u"mnu_Pylen_Ekran disabled"_s};
    QTest::newRow("slots read later or never")
        << QList<int>{2, 5, 6, 12, 17, 18, 25, 27, 28, 29, 30, 31, 32, 40} << QStringList{};
}

void TestStartup::applySettingsLocksExactlyWhatEachSlotGoverns()
{
    QFETCH(QList<int>, off);
    QFETCH(QStringList, locked);

    package::LessonPackage allOn = package::LessonPackage::shipped();
    setRegister(allOn, registerWithSlotsOff({}));
    LessonFixture open(std::move(allOn));
    open.session->start();
    const QSet<QString> baseline = lockedParts(*open.session);
    // With everything open only what the design keeps hidden is locked.
    QVERIFY(open.lesson().List_Ur(0).isEnabled());
    QVERIFY(open.tasks().mnu_ZapReshen(1).isVisible());

    package::LessonPackage pkg = package::LessonPackage::shipped();
    setRegister(pkg, registerWithSlotsOff(off));
    LessonFixture f(std::move(pkg));
    f.session->start();
    const QSet<QString> now = lockedParts(*f.session);

    QCOMPARE(now - baseline, QSet<QString>(locked.begin(), locked.end()));
    QCOMPARE(baseline - now, QSet<QString>());
    QCOMPARE(f.lesson().Text_U(1).text() == lesson::LessonWindow::PlanLockedText, off.contains(10));
    QCOMPARE(f.tasks().Text_Un(1).text() == lesson::LessonWindow::DictionaryLockedText, off.contains(4));
}

void TestStartup::emptyInformationTextDisablesItsEntry()
{
    package::LessonPackage pkg = package::LessonPackage::shipped();
    setRegister(pkg, registerWithSlotsOff({}));
    pkg.setText(h::Dopyln_M, 2, QString());
    pkg.setText(h::Dopyln_M, 8, QString());
    LessonFixture f(std::move(pkg));
    f.session->start();
    for (int i = 1; i <= 9; ++i)
        QCOMPARE(f.lesson().Sydyrv_pla(i).isEnabled(), i != 2 && i != 8);
}

void TestStartup::dictionarySelectsTheRememberedTerm()
{
    package::LessonPackage pkg = package::LessonPackage::shipped();
    setRegister(pkg, registerWithSlotsOff({}));
    pkg.list(h::List_Ur, 1)[1] = u"2"_s;
    const QStringList terms = pkg.list(h::glos_All, 0).mid(1);
    LessonFixture f(std::move(pkg));
    QList<int> clicks;
    auto& termList = f.tasks().List_Un(0);
    termList.onClick = [&] { clicks << termList.listIndex(); };
    f.session->start();

    QCOMPARE(clicks, QList<int>{2});
    QCOMPARE(termList.count(), terms.size());
    QStringList sorted = termList.items();
    std::stable_sort(sorted.begin(), sorted.end(), forms::ListBox::sortsBefore);
    QCOMPARE(termList.items(), sorted);
    QCOMPARE(QSet<QString>(termList.items().begin(), termList.items().end()),
             QSet<QString>(terms.begin(), terms.end()));
}

void TestStartup::saveMenuFollowsTheDriveType_data()
{
    QTest::addColumn<int>("drive");
    QTest::addColumn<bool>("saving");
    QTest::newRow("unknown") << 0 << false;
    QTest::newRow("removable") << 1 << true;
    QTest::newRow("fixed") << 2 << true;
    QTest::newRow("network") << 3 << false;
    QTest::newRow("optical") << 4 << false;
    QTest::newRow("RAM disk") << 5 << false;
}

void TestStartup::saveMenuFollowsTheDriveType()
{
    QFETCH(int, drive);
    QFETCH(bool, saving);
    LessonFixture f;
    f.directory.setDriveType(static_cast<platform::DriveType>(drive));
    // Tasks are offered, so that only the drive decides.
    f.directory.putFile(package::config::fileNameFor(f.session->package().item(h::Spi_GR, 2, 0)),
                        ConfigBuilder().bytes());
    f.session->start();
    QCOMPARE(f.lesson().Current_Drive_Type(), drive);
    QCOMPARE(f.tasks().zap_resheshenie().isEnabled(), saving);
}

void TestStartup::tasksWindowIsLoadedBeforeTheConfigurationStep()
{
    // The tasks window's load step sees the shipped register: with slot 15 on in the lesson's
    // copy only, its load step still locks the entry, and the lesson window's settings step
    // then opens it again.
    package::LessonPackage pkg = package::LessonPackage::shipped();
    pkg.list(h::Otgowori, 2)[15] = u"1"_s;
    LessonFixture f(std::move(pkg));
    bool loadedFirst = false;
    f.tasks().form().onLoad = [&, load = f.tasks().form().onLoad] {
        loadedFirst = f.lesson().form().isLoaded() && f.lesson().List_Ur(0).count() == 0;
        load();
        QVERIFY(!f.tasks().mnu_ZapReshen(1).isEnabled());
    };
    f.session->start();
    QVERIFY(loadedFirst);
    QVERIFY(f.tasks().mnu_ZapReshen(1).isEnabled());
    QVERIFY(f.tasks().mnu_ZapReshen(1).isVisible());
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
