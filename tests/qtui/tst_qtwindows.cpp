// The lesson's real windows drawn by the Qt view, offscreen: what the student sees and reaches
// with the keyboard or a screen reader.
#include "support/LessonFixture.h"

#include "qtui/QtDesktop.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
namespace h = package::holder;

namespace {

// Storage index of the plan's third point ("1.2."), whose picture number a test sets; the shipped
// plan stores its entries in number order after a header.
constexpr int StructuredEntry = 3;

// The lesson, started over an in-memory folder, with every window drawn by one desktop.
struct DrawnLesson {
    explicit DrawnLesson(const std::function<void(package::LessonPackage&)>& adjust = {})
    {
        package::LessonPackage pkg = package::LessonPackage::shipped();
        setRegister(pkg, registerWithSlotsOff({}));
        if (adjust)
            adjust(pkg);
        fixture = std::make_unique<LessonFixture>(std::move(pkg));
        for (forms::Form* form : fixture->session->forms())
            desktop.adopt(*form);
        fixture->session->start();
    }
    ~DrawnLesson()
    {
        for (forms::Form* form : fixture->session->forms())
            desktop.release(*form);
    }

    lesson::LessonWindow& lesson() { return fixture->lesson(); }
    tasks::TasksWindow& tasks() { return fixture->tasks(); }
    appearance::AppearanceWindow& colours() { return fixture->session->appearanceWindow(); }
    QWidget* window(forms::Form& form) { return desktop.windowOf(form); }
    QWidget* widget(const forms::Control& control) { return desktop.widgetOf(control); }

    std::unique_ptr<LessonFixture> fixture;
    qtui::QtDesktop desktop;
};

bool near(double actual, double expected, double slack)
{
    return std::abs(actual - expected) <= slack;
}

QString describe(const QRect& r)
{
    return u"(%1, %2, %3 x %4)"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Every caption shown in the window that does not fit its widget whole, as "name: text".
QStringList cutCaptions(QWidget* window)
{
    QStringList cut;
    const QWidget* client = qobject_cast<QMainWindow*>(window)->centralWidget();
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        const QRect room = label->contentsRect();
        const QFontMetrics metrics(label->font(), label);
        const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), QWIDGETSIZE_MAX), flags, label->text());
        const bool inWindow = client->rect().contains(label->geometry());
        if (needed.width() > room.width() || needed.height() > room.height() || !inWindow) {
            cut << u"%1: \"%2\" needs %3 x %4 in %5"_s.arg(label->objectName(), label->text())
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(describe(label->geometry()));
        }
    }
    return cut;
}

// The widgets that Tab visits, from the first, once round.
QList<QWidget*> tabCycle(QWidget* window)
{
    QList<QWidget*> order;
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != window)
        return order;
    QWidget* current = start;
    do {
        order << current;
        QTest::keyClick(current, Qt::Key_Tab);
        current = QApplication::focusWidget();
    } while (current && current != start && order.size() < 50);
    return order;
}

// The focus-taking widgets of a window in reading order: top to bottom by rows (tops within a
// few pixels share a row), left to right within a row.
QList<QWidget*> readingOrder(const QList<QWidget*>& widgets)
{
    QList<QWidget*> sorted = widgets;
    std::sort(sorted.begin(), sorted.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QList<QWidget*> out;
    for (qsizetype i = 0; i < sorted.size();) {
        qsizetype j = i;
        while (j < sorted.size() && sorted.at(j)->y() - sorted.at(i)->y() <= 10)
            ++j;
        QList<QWidget*> row = sorted.mid(i, j - i);
        std::sort(row.begin(), row.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        out << row;
        i = j;
    }
    return out;
}

QStringList names(const QList<QWidget*>& widgets)
{
    QStringList out;
    for (const QWidget* w : widgets)
        out << w->objectName();
    return out;
}

// Every accessible node under the interface, depth first.
void collectAccessible(QAccessibleInterface* node, QList<QAccessibleInterface*>& out, int depth = 0)
{
    if (!node || depth > 30)
        return;
    out << node;
    for (int i = 0; i < node->childCount(); ++i)
        collectAccessible(node->child(i), out, depth + 1);
}

void collectMenus(const std::vector<std::unique_ptr<forms::MenuItem>>& items, QList<forms::MenuItem*>& out)
{
    for (const auto& item : items) {
        out << item.get();
        collectMenus(item->children(), out);
    }
}

// Every shown control of the window that does not lie whole inside its client area.
QStringList controlsOutside(DrawnLesson& d, forms::Form& form)
{
    auto* window = qobject_cast<QMainWindow*>(d.window(form));
    const QRect client = window->centralWidget()->rect();
    QStringList outside;
    for (const auto& control : form.controls()) {
        QWidget* widget = d.widget(*control);
        if (!widget || !widget->isVisibleTo(window))
            continue;
        if (!client.contains(widget->geometry()))
            outside << u"%1 %2 in %3"_s.arg(control->displayName(), describe(widget->geometry()), describe(client));
    }
    return outside;
}

QColor pixelAt(QWidget* widget, QPoint point)
{
    return widget->grab().toImage().pixelColor(point);
}

}  // namespace

class TestQtWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void barsFollowMaximiseAndRestore();
    void eitherMouseButtonOpensTheFullPicture_data();
    void eitherMouseButtonOpensTheFullPicture();
    void groupButtonsAreSwatches();
    void everyCaptionReadsInFull();
    void reopeningTheColourWindow();
    void windowsOpenOnTheirFirstWorkingControl();
    void tabOrderIsTheReadingOrder();
    void hiddenStorageIsNotOffered();
    void menuEntriesCarryDescriptions();
    void controlsStayInsideTheirWindows_data();
    void controlsStayInsideTheirWindows();
    void releasedHintIsInView();
    void longTextsScroll();
    void everyMenuHasItsOwnAccessKey();
    void altAloneGoesToTheMenuBar();
    void savedNoticeIsReadOut();
};

void TestQtWindows::initTestCase()
{
    QVERIFY(QGuiApplication::primaryScreen());
}

void TestQtWindows::barsFollowMaximiseAndRestore()
{
    DrawnLesson d;
    auto& lesson = d.lesson();
    auto* window = qobject_cast<QMainWindow*>(d.window(lesson.form()));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QSize design = window->centralWidget()->size();

    lesson.List_Ur(0).userSelect(0);
    runSeconds(lesson, 11);  // the first point covered
    lesson.List_Ur(0).userSelect(2);
    const int budget = lesson.Point_Time[3];
    runSeconds(lesson, 3);

    // The bars against their frames, the caption-less labels over them: the yellow part is the
    // time left, the grey part meets it, the green part is one point's share, the red the rest.
    auto verifyBars = [&](const char* when) {
        const QRect pointFrame = d.widget(lesson.Label_U(2))->geometry();
        const QRect progressFrame = d.widget(lesson.Label_U(1))->geometry();
        const QRect yellow = d.widget(lesson.Shape_Lenta(0))->geometry();
        const QRect grey = d.widget(lesson.Shape_Lenta(1))->geometry();
        const QRect red = d.widget(lesson.Shape_Lenta(2))->geometry();
        const QRect green = d.widget(lesson.Shape_Lenta(3))->geometry();
        const QString state = u"%1: yellow %2 grey %3 red %4 green %5 in %6 / %7"_s.arg(
            QString::fromLatin1(when), describe(yellow), describe(grey), describe(red), describe(green),
            describe(pointFrame), describe(progressFrame));
        const double left = lesson.Point_Time[3];
        QVERIFY2(yellow.top() == pointFrame.top(), qPrintable(state));
        QVERIFY2(near(yellow.height(), pointFrame.height() * left / budget, 2 + pointFrame.height() / budget / 2.0),
                 qPrintable(state));
        QVERIFY2(near(grey.top(), yellow.bottom() + 1, 2), qPrintable(state));
        QVERIFY2(near(grey.bottom(), pointFrame.bottom(), 2), qPrintable(state));
        QVERIFY2(green.left() == progressFrame.left(), qPrintable(state));
        QVERIFY2(near(green.width(), progressFrame.width() / double(lesson.Point_Count), 3), qPrintable(state));
        QVERIFY2(near(red.left(), green.right(), 2), qPrintable(state));
        QVERIFY2(near(red.right(), progressFrame.right(), 2), qPrintable(state));
    };
    verifyBars("design size");

    // The user makes the window smaller, maximises it and restores it.
    window->resize(design.width() * 3 / 4, window->height() * 3 / 4);
    QTRY_VERIFY(lesson.form().clientWidth() < 11880 - 500);
    verifyBars("smaller");
    const int smaller = lesson.form().clientWidth();

    window->showMaximized();
    QTRY_VERIFY(lesson.form().clientWidth() > smaller + 500);
    verifyBars("maximised");
    runSeconds(lesson, 1);
    verifyBars("maximised, a second later");

    window->showNormal();
    QTRY_COMPARE(lesson.form().clientWidth(), smaller);
    verifyBars("restored");
    runSeconds(lesson, 1);
    verifyBars("restored, a second later");
}

void TestQtWindows::eitherMouseButtonOpensTheFullPicture_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
}

void TestQtWindows::eitherMouseButtonOpensTheFullPicture()
{
    QFETCH(Qt::MouseButton, button);
    DrawnLesson d([](package::LessonPackage& pkg) { pkg.list(h::Spi_GR, 3)[StructuredEntry] = u"7"_s; });
    auto& pictures = d.fixture->session->pictureWindow();
    QVERIFY(QTest::qWaitForWindowExposed(d.window(d.lesson().form())));
    d.lesson().List_Ur(0).userSelect(2);

    QTest::mouseClick(d.widget(d.lesson().Picture_Ur(0)), button, {}, QPoint(10, 10));
    QVERIFY(pictures.form().isVisible());
    QVERIFY(d.window(pictures.form())->isVisible());
    // No pop-up menu of the lesson window comes with it.
    QVERIFY(!QApplication::activePopupWidget());

    pictures.form().hide();
    QWidget* box = d.widget(d.lesson().Picture_Ur(0));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(pictures.form().isVisible());
}

void TestQtWindows::groupButtonsAreSwatches()
{
    DrawnLesson d;
    d.lesson().mnu_Cwqt().userChose();
    auto& w = d.colours();
    QVERIFY(QTest::qWaitForWindowExposed(d.window(w.form())));

    // The lesson window's look seeds the four groups; each button is filled with its colour
    // beside and around its indicator.
    const QColor expected[] = {QColor(128, 0, 0), QColor(0, 128, 0), QColor(8, 0, 0), QColor(192, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        QWidget* button = d.widget(w.Option1(i));
        const QPoint right(button->width() - 2, button->height() / 2);
        const QPoint bottom(button->width() / 2 + 2, button->height() - 1);
        QCOMPARE(pixelAt(button, right), expected[i]);
        QCOMPARE(pixelAt(button, bottom), expected[i]);
    }

    // A mix shows at once on its group's button, and only there.
    QTest::mouseClick(d.widget(w.Option1(1)), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(int(w.Colour_Target), 1);
    auto* red = qobject_cast<QSlider*>(d.widget(w.Slider1(0)));
    red->setFocus();
    red->setValue(200);
    QWidget* button = d.widget(w.Option1(1));
    QCOMPARE(pixelAt(button, QPoint(button->width() - 2, button->height() / 2)), QColor(200, 128, 0));
    QWidget* first = d.widget(w.Option1(0));
    QCOMPARE(pixelAt(first, QPoint(first->width() - 2, first->height() / 2)), expected[0]);
}

void TestQtWindows::everyCaptionReadsInFull()
{
    DrawnLesson d;
    auto& lesson = d.lesson();
    QStringList cut;
    auto look = [&](forms::Form& form, const QString& when) {
        QWidget* window = d.window(form);
        QVERIFY2(window && window->isVisible(), qPrintable(form.name()));
        for (const QString& c : cutCaptions(window))
            cut << form.name() + u" ("_s + when + u") "_s + c;
    };

    look(lesson.form(), u"start"_s);
    lesson.List_Ur(0).userSelect(0);
    runSeconds(lesson, 10);
    look(lesson.form(), u"a point covered"_s);

    lesson.mnu_Cwqt().userChose();
    auto& w = d.colours();
    look(w.form(), u"opened"_s);
    // The code label and the value labels at their longest and with the widest digits.
    const QList<std::array<int, 3>> mixes = {
        {255, 255, 255}, {221, 221, 221}, {0, 0, 0}, {188, 188, 188}, {128, 128, 128}};
    for (int group = 0; group < 4; ++group) {
        w.Option1(group).userClicked();
        for (const auto& mix : mixes) {
            for (int j = 0; j < 3; ++j)
                w.Slider1(j).userMoved(mix[static_cast<size_t>(j)]);
            look(w.form(), u"group %1, mix %2 %3 %4"_s.arg(group).arg(mix[0]).arg(mix[1]).arg(mix[2]));
        }
    }
    w.mnu_Otkaz().userChose();

    lesson.mnu_Fokus().userChose();
    look(d.fixture->session->focusWindow().form(), u"opened"_s);

    lesson.mnu_Wyprosi().userChose();
    auto& tasks = d.tasks();
    look(tasks.form(), u"opened"_s);
    for (int t = 0; t < tasks.List_Un(1).count(); ++t) {
        tasks.List_Un(1).userSelect(t);
        for (int tick = 0; tick < 25; ++tick)
            tasks.Timer_n().tick();
        look(tasks.form(), u"task %1"_s.arg(t + 1));
    }
    tasks.mnu_Tip_Wid().userChose();
    look(d.fixture->chooser().form(), u"opened"_s);

    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
}

void TestQtWindows::reopeningTheColourWindow()
{
    DrawnLesson d;
    auto& lesson = d.lesson();
    lesson.mnu_Cwqt().userChose();
    auto& w = d.colours();
    QWidget* window = d.window(w.form());
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // A mix on the text colour group, then "Цвят/шрифт" again from the lesson window.
    QTest::mouseClick(d.widget(w.Option1(2)), Qt::LeftButton, {}, QPoint(5, 5));
    auto* red = qobject_cast<QSlider*>(d.widget(w.Slider1(0)));
    red->setFocus();
    QTest::keyClick(red, Qt::Key_PageUp);
    const int mixed = red->value();
    QVERIFY(mixed > 0);
    lesson.Text_U(0).setForeColour(forms::rgb(1, 2, 3));
    d.desktop.actionOf(lesson.mnu_Cwqt())->trigger();

    QVERIFY(w.form().isVisible());
    QCOMPARE(red->value(), mixed);
    QVERIFY(qobject_cast<QAbstractButton*>(d.widget(w.Option1(2)))->isChecked());
    QCOMPARE(d.tasks().List_Un(2).item(11), QString::number(mixed));
    d.desktop.actionOf(w.mnu_zapis())->trigger();
    QCOMPARE(lesson.Text_U(0).foreColour(), mixed);

    // Opened afresh, it starts on the red slider of the first group, not where it was left.
    lesson.mnu_Cwqt().userChose();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(d.widget(w.Option1(3)), Qt::LeftButton, {}, QPoint(5, 5));
    d.widget(w.Option1(3))->setFocus();
    QCOMPARE(window->focusWidget(), d.widget(w.Option1(3)));
    d.desktop.actionOf(w.mnu_Otkaz())->trigger();
    lesson.mnu_Cwqt().userChose();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->focusWidget(), d.widget(w.Slider1(0)));
    QVERIFY(qobject_cast<QAbstractButton*>(d.widget(w.Option1(0)))->isChecked());
}

void TestQtWindows::windowsOpenOnTheirFirstWorkingControl()
{
    DrawnLesson d;
    auto& lesson = d.lesson();
    auto& tasks = d.tasks();
    auto expectFocus = [&](forms::Form& form, const forms::Control& control) {
        QWidget* window = d.window(form);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(QApplication::focusWidget(), d.widget(control));
    };
    expectFocus(lesson.form(), lesson.List_Ur(0));  // the plan, not the topic that is only read

    lesson.mnu_Cwqt().userChose();
    expectFocus(d.colours().form(), d.colours().Slider1(0));
    d.colours().mnu_Otkaz().userChose();

    lesson.mnu_Fokus().userChose();
    expectFocus(d.fixture->session->focusWindow().form(), d.fixture->session->focusWindow().List_font());
    d.fixture->session->focusWindow().form().userRequestedClose();

    lesson.mnu_Wyprosi().userChose();
    expectFocus(tasks.form(), tasks.List_Un(0));  // the terms, past the picture

    tasks.mnu_Tip_Wid().userChose();
    expectFocus(d.fixture->chooser().form(), d.fixture->chooser().Wremena(3));
}

void TestQtWindows::tabOrderIsTheReadingOrder()
{
    DrawnLesson d;
    auto& lesson = d.lesson();
    QList<forms::Form*> forms;
    forms << &lesson.form();
    lesson.mnu_Cwqt().userChose();
    forms << &d.colours().form();
    lesson.mnu_Fokus().userChose();
    forms << &d.fixture->session->focusWindow().form();
    lesson.mnu_Wyprosi().userChose();
    forms << &d.tasks().form();
    d.tasks().mnu_Tip_Wid().userChose();
    forms << &d.fixture->chooser().form();

    for (forms::Form* form : forms) {
        QWidget* window = d.window(*form);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QList<QWidget*> cycle = tabCycle(window);
        QVERIFY2(cycle.size() >= 2, qPrintable(form->name()));
        // Every control the keyboard can reach, in reading order.
        QList<QWidget*> reachable;
        for (const auto& control : form->controls()) {
            QWidget* widget = d.widget(*control);
            if (widget && widget->isVisibleTo(window) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
                reachable << widget;
        }
        const QList<QWidget*> expected = readingOrder(reachable);
        // The cycle may start anywhere: turn it to start where reading starts.
        const qsizetype start = cycle.indexOf(expected.first());
        cycle = cycle.mid(start) + cycle.mid(0, start);
        QCOMPARE(names(cycle), names(expected));
    }
}

void TestQtWindows::hiddenStorageIsNotOffered()
{
    DrawnLesson d;
    auto& lesson = d.lesson();
    lesson.mnu_Wyprosi().userChose();
    d.tasks().mnu_IzhodN().userChose();
    lesson.mnu_Fokus().userChose();
    lesson.mnu_Cwqt().userChose();

    // The storage lists, buffers and stored pictures never get a widget at all.
    for (forms::Control* control :
         {static_cast<forms::Control*>(&lesson.List_Ur(1)), static_cast<forms::Control*>(&lesson.List_Ur(2)),
          static_cast<forms::Control*>(&lesson.List_Ur(3)), static_cast<forms::Control*>(&lesson.Text_U(2)),
          static_cast<forms::Control*>(&d.tasks().List_Un(2)), static_cast<forms::Control*>(&d.tasks().List_Un(3)),
          static_cast<forms::Control*>(&d.tasks().Text_Un(5))})
        QVERIFY2(!d.widget(*control), qPrintable(control->displayName()));

    // What a screen reader is offered of every open window: only what is on screen.
    for (forms::Form* form : d.fixture->session->forms()) {
        QWidget* window = d.window(*form);
        if (!window || !window->isVisible())
            continue;
        QList<QAccessibleInterface*> nodes;
        collectAccessible(QAccessible::queryAccessibleInterface(window), nodes);
        QVERIFY(nodes.size() > 3);
        for (QAccessibleInterface* node : nodes) {
            const QString name = node->text(QAccessible::Name);
            QVERIFY2(!name.contains(u"List_"_s) && !name.contains(u"Text_"_s),
                     qPrintable(form->name() + u": "_s + name));
            auto* widget = qobject_cast<QWidget*>(node->object());
            if (widget && widget->parentWidget() == qobject_cast<QMainWindow*>(window)->centralWidget())
                QVERIFY2(widget->isVisible() || node->state().invisible, qPrintable(widget->objectName()));
        }
    }
}

void TestQtWindows::menuEntriesCarryDescriptions()
{
    DrawnLesson d;
    auto& lesson = d.lesson();
    lesson.mnu_Wyprosi().userChose();
    lesson.mnu_Cwqt().userChose();
    for (forms::Form* form : {&lesson.form(), &d.tasks().form(), &d.colours().form()}) {
        QList<forms::MenuItem*> items;
        collectMenus(form->menuBar(), items);
        QVERIFY(!items.isEmpty());
        for (forms::MenuItem* item : items) {
            QAction* action = d.desktop.actionOf(*item);
            QVERIFY(action);
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(action);
            QVERIFY2(node, qPrintable(item->displayName()));
            QVERIFY2(!item->accessibleDescription().isEmpty(), qPrintable(item->displayName()));
            QCOMPARE(node->text(QAccessible::Description), item->accessibleDescription());
            QCOMPARE(node->text(QAccessible::Name), item->caption());
            QCOMPARE(node->role(), QAccessible::MenuItem);
            QCOMPARE(bool(node->state().disabled), !item->isEnabled());
        }
        // The same nodes are what the menu bar offers as its children.
        auto* bar = qobject_cast<QMainWindow*>(d.window(*form))->menuBar();
        QAccessibleInterface* barNode = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(barNode->childCount(), int(form->menuBar().size()));
        for (int i = 0; i < barNode->childCount(); ++i) {
            QAccessibleInterface* child = barNode->child(i);
            QCOMPARE(child->text(QAccessible::Description), form->menuBar().at(size_t(i))->accessibleDescription());
            QCOMPARE(child->parent()->object(), bar);
            if (!form->menuBar().at(size_t(i))->children().empty()) {
                QAccessibleInterface* menu = child->child(0);
                QVERIFY(menu);
                QCOMPARE(menu->role(), QAccessible::PopupMenu);
                QCOMPARE(menu->child(0)->text(QAccessible::Description),
                         form->menuBar().at(size_t(i))->children().front()->accessibleDescription());
            }
        }
    }

    // Choosing an entry through its node runs it.
    QAccessibleInterface* cancel = QAccessible::queryAccessibleInterface(d.desktop.actionOf(d.colours().mnu_Otkaz()));
    cancel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!d.colours().form().isVisible());
}

void TestQtWindows::controlsStayInsideTheirWindows_data()
{
    // Steps, in order: "lesson W H" / "tasks W H" resize that window's client area to W × H
    // pixels, "maximise lesson" / "maximise tasks", "restore lesson" / "restore tasks", "open"
    // (Задачи/Речник), "back" (Връщане към урока).
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("lesson larger first") << QStringList{u"lesson 1100 800"_s, u"open"_s};
    QTest::newRow("lesson smaller first") << QStringList{u"lesson 500 380"_s, u"open"_s};
    QTest::newRow("tasks larger first, then the lesson smaller")
        << QStringList{u"open"_s, u"tasks 1100 800"_s, u"back"_s, u"lesson 500 380"_s, u"open"_s};
    QTest::newRow("tasks smaller first, then the lesson larger")
        << QStringList{u"open"_s, u"tasks 500 380"_s, u"back"_s, u"lesson 1100 800"_s, u"open"_s};
    QTest::newRow("lesson maximised, tasks opened")
        << QStringList{u"lesson 500 380"_s, u"maximise lesson"_s, u"open"_s};
    QTest::newRow("lesson maximised and restored, tasks opened")
        << QStringList{u"maximise lesson"_s, u"restore lesson"_s, u"open"_s};
    QTest::newRow("tasks maximised alone") << QStringList{u"open"_s, u"tasks 500 380"_s, u"maximise tasks"_s};
    QTest::newRow("tasks maximised and restored")
        << QStringList{u"open"_s, u"tasks 500 380"_s, u"maximise tasks"_s, u"restore tasks"_s};
    QTest::newRow("both smaller than designed")
        << QStringList{u"open"_s, u"tasks 420 300"_s, u"back"_s, u"lesson 420 300"_s, u"open"_s};
}

// Each window lays out on its own client area, whichever window was resized first: no control
// leaves its window, and the tasks window's boxes fill its area, not a corner of it.
void TestQtWindows::controlsStayInsideTheirWindows()
{
    QFETCH(QStringList, steps);
    DrawnLesson d;
    auto& lesson = d.lesson();
    auto& tasks = d.tasks();
    QVERIFY(QTest::qWaitForWindowExposed(d.window(lesson.form())));

    auto mainWindow = [&](const QString& which) {
        forms::Form& form = which == u"lesson"_s ? lesson.form() : tasks.form();
        return qobject_cast<QMainWindow*>(d.window(form));
    };
    for (const QString& step : std::as_const(steps)) {
        const QStringList words = step.split(u' ');
        if (words.first() == u"open"_s) {
            lesson.mnu_Wyprosi().userChose();
            QVERIFY(QTest::qWaitForWindowExposed(d.window(tasks.form())));
        } else if (words.first() == u"back"_s) {
            tasks.mnu_IzhodN().userChose();
        } else if (words.first() == u"maximise"_s) {
            QMainWindow* window = mainWindow(words.at(1));
            window->showMaximized();
            QTRY_VERIFY(window->isMaximized());
        } else if (words.first() == u"restore"_s) {
            QMainWindow* window = mainWindow(words.at(1));
            window->showNormal();
            QTRY_VERIFY(!window->isMaximized());
        } else {
            QMainWindow* window = mainWindow(words.first());
            const QSize client(words.at(1).toInt(), words.at(2).toInt());
            window->resize(client + (window->size() - window->centralWidget()->size()));
            QTRY_COMPARE(window->centralWidget()->size(), client);
        }
        QCoreApplication::processEvents();
    }

    for (forms::Form* form : {&lesson.form(), &tasks.form()}) {
        const QStringList outside = controlsOutside(d, *form);
        QVERIFY2(outside.isEmpty(), qPrintable(form->name() + u": "_s + outside.join(u"; "_s)));
    }
    // The answer field ends where its design puts it in the window's own height, and spans it.
    auto* window = mainWindow(u"tasks"_s);
    const QRect client = window->centralWidget()->rect();
    const QRect answer = d.widget(tasks.Text_Un(0))->geometry();
    const QString state = describe(answer) + u" in "_s + describe(client);
    QVERIFY2(near(answer.bottom() + 1, client.height() * (6150.0 + 1500) / 8220, 3), qPrintable(state));
    QVERIFY2(near(answer.right() + 1, client.width() * (480.0 + 11050) / 11910, 3), qPrintable(state));
    QVERIFY2(client.contains(d.widget(tasks.statusLine())->geometry()), qPrintable(state));
    QVERIFY(d.widget(tasks.statusLine())->geometry().top() > answer.bottom());
}

void TestQtWindows::releasedHintIsInView()
{
    DrawnLesson d;
    auto& tasks = d.tasks();
    d.lesson().mnu_Wyprosi().userChose();
    QVERIFY(QTest::qWaitForWindowExposed(d.window(tasks.form())));
    tasks.Release_Hint();
    const QString& shown = tasks.Text_Un(4).text();
    QVERIFY(shown.startsWith(tasks::TasksWindow::HintNotice));

    auto* box = qobject_cast<QPlainTextEdit*>(d.widget(tasks.Text_Un(4)));
    QVERIFY(box);
    QCoreApplication::processEvents();
    // The box is too small for notice and hint at the design size; its first visible line is
    // the hint's first line, and the hint's text is as stored, after the notice and an empty line.
    const QString hint = shown.mid(tasks::TasksWindow::HintNotice.size() + 4);
    QVERIFY(!hint.isEmpty());
    QTextCursor cursor(box->document());
    cursor.setPosition(int(tasks::TasksWindow::HintNotice.size()) + 2);
    QCOMPARE(cursor.block().text(), hint.section(u"\r\n"_s, 0, 0));
    const QRect line = box->cursorRect(cursor);
    QVERIFY2(box->viewport()->rect().contains(line), qPrintable(describe(line)));
    QVERIFY(box->verticalScrollBar()->value() > 0);

    // Made narrower, the box wraps anew and keeps the hint in view.
    auto* window = qobject_cast<QMainWindow*>(d.window(tasks.form()));
    window->resize(window->width() * 2 / 3, window->height());
    QTRY_VERIFY(tasks.form().clientWidth() < 9000);
    QCoreApplication::processEvents();
    const QRect narrower = box->cursorRect(cursor);
    QVERIFY2(box->viewport()->rect().contains(narrower.topLeft()), qPrintable(describe(narrower)));
}

void TestQtWindows::longTextsScroll()
{
    DrawnLesson d;
    auto& tasks = d.tasks();
    d.lesson().mnu_Wyprosi().userChose();
    QVERIFY(QTest::qWaitForWindowExposed(d.window(tasks.form())));
    // The condition of the first task is longer than its box at the design size.
    for (const forms::TextBox* box : {&tasks.Text_Un(2), &tasks.Text_Un(4)}) {
        auto* edit = qobject_cast<QPlainTextEdit*>(d.widget(*box));
        QVERIFY(edit);
        QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    }
    tasks.Release_Hint();
    auto* edit = qobject_cast<QPlainTextEdit*>(d.widget(tasks.Text_Un(4)));
    QTRY_VERIFY(edit->verticalScrollBar()->isVisible());
}

void TestQtWindows::everyMenuHasItsOwnAccessKey()
{
    DrawnLesson d;
    auto& lesson = d.lesson();
    lesson.mnu_Wyprosi().userChose();
    lesson.mnu_Cwqt().userChose();
    // Within one bar or one menu no two entries share a letter; each letter is its caption's.
    std::function<void(const std::vector<std::unique_ptr<forms::MenuItem>>&)> check =
        [&](const std::vector<std::unique_ptr<forms::MenuItem>>& entries) {
            QSet<QChar> taken;
            for (const auto& item : entries) {
                const QChar key = item->mnemonic().toUpper();
                QVERIFY2(!key.isNull(), qPrintable(item->displayName()));
                QVERIFY2(item->caption().toUpper().contains(key), qPrintable(item->displayName()));
                QVERIFY2(!taken.contains(key), qPrintable(item->displayName()));
                taken.insert(key);
                // The caption reads as it stands; only the letter is marked.
                QAction* action = d.desktop.actionOf(*item);
                QString text = action->text();
                const qsizetype marker = text.indexOf(QRegularExpression(u"&[^&]"_s));
                QVERIFY2(marker >= 0, qPrintable(text));
                QCOMPARE(text.at(marker + 1).toUpper(), key);
                text.remove(marker, 1);
                QCOMPARE(text.replace(u"&&"_s, u"&"_s), item->caption());
                check(item->children());
            }
        };
    for (forms::Form* form : {&lesson.form(), &d.tasks().form(), &d.colours().form()})
        check(form->menuBar());
    // The information menu's "&" stays a character of its caption.
    QCOMPARE(d.desktop.actionOf(lesson.Sydyrv_pla(2))->text(), u"&Използвана литература && Internet site"_s);
}

void TestQtWindows::altAloneGoesToTheMenuBar()
{
    // Fusion does not do this of its own; the view does it in every style.
    QApplication::setStyle(u"Fusion"_s);
    DrawnLesson d;
    auto& lesson = d.lesson();
    lesson.mnu_Wyprosi().userChose();
    auto* window = qobject_cast<QMainWindow*>(d.window(d.tasks().form()));
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget* terms = d.widget(d.tasks().List_Un(0));
    terms->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), terms);

    QTest::keyPress(terms, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(terms, Qt::Key_Alt, Qt::AltModifier);
    QMenuBar* bar = window->menuBar();
    QTRY_VERIFY(bar->activeAction());
    QCOMPARE(bar->activeAction(), d.desktop.actionOf(d.tasks().mnu_IzhodN()));
    // Escape gives the keyboard back.
    QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_VERIFY(!bar->activeAction());

    // Its letter with Alt chooses an entry from anywhere in the window: "Връщане към урока".
    terms->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), terms);
    const auto key = Qt::Key(QChar(u'В').unicode());
    QTest::sendKeyEvent(QTest::Press, terms, key, u"в"_s, Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, terms, key, u"в"_s, Qt::AltModifier);
    QTRY_VERIFY(!d.tasks().form().isVisible());
    QVERIFY(lesson.form().isVisible());
}

void TestQtWindows::savedNoticeIsReadOut()
{
    DrawnLesson d;
    auto& tasks = d.tasks();
    d.lesson().mnu_Wyprosi().userChose();
    QVERIFY(QTest::qWaitForWindowExposed(d.window(tasks.form())));
    QWidget* status = d.widget(tasks.statusLine());
    QVERIFY(status);
    QVERIFY(!status->accessibleName().isEmpty());

    tasks.Text_Un(0).userEdited(u"x"_s);
    // The lesson runs here without a configuration file, so the menu is locked: the command itself.
    tasks.mnu_ZapReshen_Click(2);
    const QString notice = u"Записано: "_s + tasks.Save_File_Name;
    QVERIFY(tasks.Save_File_Name.endsWith(u".TXT"_s));
    QCOMPARE(tasks.statusLine().caption(), notice);
    QCOMPARE(qobject_cast<QLabel*>(status)->text(), notice);
    QCOMPARE(status->accessibleName(), notice);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(status);
    QCOMPARE(node->text(QAccessible::Name), notice);
    QVERIFY(status->isVisible());
    QVERIFY(d.desktop.timerOf(tasks.statusTimer())->isActive());
    tasks.statusTimer().tick();
    QVERIFY(qobject_cast<QLabel*>(status)->text().isEmpty());
}

QTEST_MAIN(TestQtWindows)
#include "tst_qtwindows.moc"
