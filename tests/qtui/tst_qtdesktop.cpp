#include "forms/Form.h"
#include "qtui/ControlWidgets.h"
#include "qtui/Convert.h"
#include "qtui/QtDesktop.h"
#include "qtui/QtMessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(forms::PictureFit)

using namespace Qt::StringLiterals;
using forms::MouseButton;
using forms::rgb;

namespace {

double dpiX()
{
    return QGuiApplication::primaryScreen()->logicalDotsPerInchX();
}

double dpiY()
{
    return QGuiApplication::primaryScreen()->logicalDotsPerInchY();
}

// The screen's pixels for a model's twips, worked out here independently of the view.
QRect pixels(const forms::Rect& r)
{
    return {qRound(r.left * dpiX() / 1440), qRound(r.top * dpiY() / 1440), qRound(r.width * dpiX() / 1440),
            qRound(r.height * dpiY() / 1440)};
}

// A lesson-like window with one control of each kind and a small menu tree. Geometries are in
// twips that are no whole number of pixels, so that the rounding shows.
struct SampleForm {
    forms::Form form{u"Lesson"_s};
    forms::Label& back = form.add<forms::Label>(u"Label_Z"_s, -1);
    forms::Shape& bar = form.add<forms::Shape>(u"Bar"_s, -1);
    forms::Label& hotSpot = form.add<forms::Label>(u"Hot"_s, 0);
    forms::ListBox& list = form.add<forms::ListBox>(u"List_Ur"_s, 0);
    forms::TextBox& notes = form.add<forms::TextBox>(u"Text_M"_s, -1, true);
    forms::TextBox& answer = form.add<forms::TextBox>(u"Text_S"_s, -1, false);
    forms::PictureBox& picture = form.add<forms::PictureBox>(u"Pic"_s, -1);
    forms::Timer& clock = form.add<forms::Timer>(u"Clock"_s, -1, 10);
    forms::Slider& volume = form.add<forms::Slider>(u"Volume"_s, -1, 0, 10);
    forms::OptionButton& first = form.add<forms::OptionButton>(u"Opt"_s, 0);
    forms::OptionButton& second = form.add<forms::OptionButton>(u"Opt"_s, 1);

    forms::MenuItem& file = form.addMenu(u"mnuFile"_s, -1, u"Файл"_s);
    forms::MenuItem& open = file.addChild(u"mnuOpen"_s, -1, u"Отвори & чети"_s);
    forms::MenuItem& quit = file.addChild(u"mnuQuit"_s, -1, u"Изход"_s);
    forms::MenuItem& secret = file.addChild(u"mnuSecret"_s, -1, u"Скрито"_s);
    forms::MenuItem& help = form.addMenu(u"mnuHelp"_s, -1, u"Помощ"_s);

    SampleForm()
    {
        form.setCaption(u"Урок"_s);
        form.setClientSize(9000, 6010);
        form.setBackColour(rgb(200, 210, 220));

        back.setGeometry({100, 100, 3000, 400});
        back.setCaption(u"Въпрос"_s);
        back.setBackColour(rgb(250, 240, 10));
        back.setForeColour(rgb(10, 20, 30));
        back.setFontName(u"DejaVu Sans"_s);
        back.setFontSize(13.5);

        hotSpot.setGeometry({100, 700, 1000, 300});
        hotSpot.setToolTip(u"  Подсказка  "_s);
        bar.setGeometry({100, 700, 1000, 100});
        bar.setBackColour(rgb(0, 0, 255));

        list.setGeometry({4000, 100, 2000, 1500});
        for (const QString& item : {u"едно"_s, u"две"_s, u"три"_s})
            list.addItem(item);
        list.setTabIndex(2);

        notes.setGeometry({100, 1200, 3000, 1200});
        notes.setText(u"първи ред\r\nвтори ред"_s);
        notes.setTabIndex(1);
        answer.setGeometry({100, 2600, 3000, 330});
        answer.setTabIndex(0);

        picture.setGeometry({4000, 2000, 1500, 1000});
        picture.setBackColour(rgb(0, 0, 255));
        picture.setTabIndex(3);

        volume.setGeometry({100, 3200, 3000, 400});
        volume.setTabIndex(4);
        first.setGeometry({100, 3800, 2000, 300});
        first.setCaption(u"Да"_s);
        first.setTabIndex(5);
        second.setGeometry({100, 4200, 2000, 300});
        second.setCaption(u"Не"_s);
        second.setTabIndex(5);

        secret.setVisible(false);
    }
};

}  // namespace

class TestQtDesktop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void twipsToPixelsRoundPerAxis_data();
    void twipsToPixelsRoundPerAxis();
    void coloursMapValuesAndSystemColours_data();
    void coloursMapValuesAndSystemColours();

    void hiddenFormHasNoWindowButTimersRun();
    void windowFollowsForm();
    void controlsTakeKindAndGeometry_data();
    void controlsTakeKindAndGeometry();
    void controlsFollowPropertyChanges();
    void accessibleNameFallsBack_data();
    void accessibleNameFallsBack();
    void shapesLieOverLabelsButLetTheMouseThrough();
    void tabOrderFollowsTabIndex();
    void hiddenControlGetsItsWidgetWhenFirstShown();
    void labelCaptionIsReadWhole_data();
    void labelCaptionIsReadWhole();

    void listClicksReachTheModel();
    void listSelectionFromCodeRunsHandlerOnce();
    void textBoxesMirrorAndReportEdits();
    void listActivationAndMarkedLines();
    void lockedTextBoxIsReadOnlyButFocusable();
    void labelClickAndFormSurfacePress();
    void pictureIsDecodedOnlyWhenPainted();
    void pictureReportsMouseAndKeys();
    void pictureFitsItsBox_data();
    void pictureFitsItsBox();
    void mainWindowOpensToSuitTheScreen();
    void sliderAndOptionButtons();
    void focusGoesBothWays();

    void menuBarFollowsMenuTree();
    void menuActionsRunHandlersOnlyWhenAvailable();
    void menuShortcutsChooseTheEntry();
    void f10OpensTheMenuBar();
    void popupShowsMenuChildren();
    void contextKeyRaisesRightMouseDownAtCentre();

    void userResizeUpdatesClientSizeInTwips();
    void closeBoxAsksTheForm();

    void messageBoxReturnsTheButton_data();
    void messageBoxReturnsTheButton();

private:
    QTemporaryDir m_dir;
    QString m_picturePath;
};

void TestQtDesktop::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    m_picturePath = m_dir.filePath(u"red.png"_s);
    QVERIFY(image.save(m_picturePath));
}

// ---------------------------------------------------------------------------------------------

void TestQtDesktop::twipsToPixelsRoundPerAxis_data()
{
    QTest::addColumn<double>("dpiX");
    QTest::addColumn<double>("dpiY");
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixelsX");
    QTest::addColumn<int>("pixelsY");

    QTest::newRow("15 twips per pixel at 96 dpi") << 96.0 << 96.0 << 1500 << 100 << 100;
    QTest::newRow("rounds up from the half") << 96.0 << 96.0 << 1000 << 67 << 67;
    QTest::newRow("rounds down below the half") << 96.0 << 96.0 << 1006 << 67 << 67;
    QTest::newRow("axes apart") << 96.0 << 120.0 << 1440 << 96 << 120;
    QTest::newRow("zero") << 144.0 << 144.0 << 0 << 0 << 0;
}

void TestQtDesktop::twipsToPixelsRoundPerAxis()
{
    QFETCH(double, dpiX);
    QFETCH(double, dpiY);
    QFETCH(int, twips);
    QFETCH(int, pixelsX);
    QFETCH(int, pixelsY);

    const qtui::TwipScale scale(dpiX, dpiY);
    QCOMPARE(scale.xToPixels(twips), pixelsX);
    QCOMPARE(scale.yToPixels(twips), pixelsY);
    // Back to the twips nearest to that pixel: within half a pixel of where it started.
    QVERIFY(qAbs(scale.xToTwips(pixelsX) - twips) <= qRound(720 / dpiX));
    QVERIFY(qAbs(scale.yToTwips(pixelsY) - twips) <= qRound(720 / dpiY));
}

void TestQtDesktop::coloursMapValuesAndSystemColours_data()
{
    QTest::addColumn<qint64>("colour");
    QTest::addColumn<QColor>("expected");

    // Every role a colour of its own, so that a wrong role cannot pass.
    const QColor window(1, 1, 1), base(2, 2, 2), text(3, 3, 3), button(4, 4, 4), buttonText(5, 5, 5),
        highlight(6, 6, 6), highlightedText(7, 7, 7);
    QTest::newRow("red + 256 green + 65536 blue") << qint64(rgb(10, 20, 30)) << QColor(10, 20, 30);
    QTest::newRow("white") << qint64(0xFFFFFF) << QColor(255, 255, 255);
    QTest::newRow("window background") << qint64(0x80000005) << base;
    QTest::newRow("window text") << qint64(0x80000008) << text;
    QTest::newRow("button face") << qint64(0x8000000F) << button;
    QTest::newRow("button text") << qint64(0x80000012) << buttonText;
    QTest::newRow("highlight") << qint64(0x8000000D) << highlight;
    QTest::newRow("highlight text") << qint64(0x8000000E) << highlightedText;
    QTest::newRow("unknown system colour") << qint64(0x800000FE) << window;
    QTest::newRow("top bit with stray bits") << qint64(0x80112233) << window;
}

void TestQtDesktop::coloursMapValuesAndSystemColours()
{
    QFETCH(qint64, colour);
    QFETCH(QColor, expected);

    QPalette palette;
    palette.setColor(QPalette::Window, QColor(1, 1, 1));
    palette.setColor(QPalette::Base, QColor(2, 2, 2));
    palette.setColor(QPalette::Text, QColor(3, 3, 3));
    palette.setColor(QPalette::Button, QColor(4, 4, 4));
    palette.setColor(QPalette::ButtonText, QColor(5, 5, 5));
    palette.setColor(QPalette::Highlight, QColor(6, 6, 6));
    palette.setColor(QPalette::HighlightedText, QColor(7, 7, 7));
    QCOMPARE(qtui::toQColor(static_cast<forms::Colour>(static_cast<quint32>(colour)), palette), expected);
}

// ---------------------------------------------------------------------------------------------

void TestQtDesktop::hiddenFormHasNoWindowButTimersRun()
{
    SampleForm sample;
    sample.picture.setPicture(m_picturePath);
    int ticks = 0;
    sample.clock.onTimer = [&ticks] { ++ticks; };
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.load();

    QCOMPARE(sample.form.observer(), &desktop);
    QVERIFY(!desktop.windowOf(sample.form));
    QVERIFY(!desktop.widgetOf(sample.list));
    QVERIFY(!desktop.actionOf(sample.open));
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);

    QTimer* timer = desktop.timerOf(sample.clock);
    QVERIFY(timer);
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QCOMPARE(timer->interval(), 10);
    QTRY_VERIFY(ticks > 0);
    QVERIFY(!desktop.windowOf(sample.form));

    sample.clock.setEnabled(false);
    QVERIFY(!timer->isActive());
    sample.clock.setInterval(25);
    sample.clock.setEnabled(true);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 25);
}

void TestQtDesktop::windowFollowsForm()
{
    SampleForm sample;
    sample.form.setResizable(false);
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();

    auto* window = qobject_cast<QMainWindow*>(desktop.windowOf(sample.form));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), u"Урок"_s);
    QWidget* client = window->centralWidget();
    QCOMPARE(client->size(), pixels({0, 0, 9000, 6010}).size());
    QCOMPARE(client->palette().color(QPalette::Window), QColor(200, 210, 220));
    QVERIFY(client->autoFillBackground());
    // Fixed: the window cannot be made larger or smaller than the form's client area.
    QCOMPARE(window->minimumSize(), window->maximumSize());

    sample.form.setClientSize(6000, 3000);
    QCOMPARE(client->size(), pixels({0, 0, 6000, 3000}).size());
    sample.form.setCaption(u"Задачи"_s);
    QCOMPARE(window->windowTitle(), u"Задачи"_s);

    sample.form.hide();
    QVERIFY(window->isHidden());
    sample.form.show();
    QCOMPARE(desktop.windowOf(sample.form), window);  // the same window, shown again
    QVERIFY(window->isVisible());
}

void TestQtDesktop::controlsTakeKindAndGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("widgetClass");

    QTest::newRow("list box") << u"List_Ur"_s << 0 << QByteArray("QListWidget");
    QTest::newRow("multi-line text box") << u"Text_M"_s << -1 << QByteArray("QPlainTextEdit");
    QTest::newRow("single-line text box") << u"Text_S"_s << -1 << QByteArray("QLineEdit");
    QTest::newRow("label") << u"Label_Z"_s << -1 << QByteArray("QLabel");
    QTest::newRow("picture box") << u"Pic"_s << -1 << QByteArray("qtui::PictureWidget");
    QTest::newRow("shape") << u"Bar"_s << -1 << QByteArray("qtui::ShapeWidget");
    QTest::newRow("slider") << u"Volume"_s << -1 << QByteArray("QSlider");
    QTest::newRow("option button") << u"Opt"_s << 1 << QByteArray("QRadioButton");
}

void TestQtDesktop::controlsTakeKindAndGeometry()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QByteArray, widgetClass);

    SampleForm sample;
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();

    forms::Control* control = sample.form.findControl(name, index);
    QVERIFY(control);
    QWidget* widget = desktop.widgetOf(*control);
    QVERIFY(widget);
    QVERIFY(widget->inherits(widgetClass.constData()));
    QCOMPARE(widget->parentWidget(), qobject_cast<QMainWindow*>(desktop.windowOf(sample.form))->centralWidget());
    QCOMPARE(widget->geometry(), pixels(control->geometry()));
    QVERIFY(widget->isVisible());

    control->setGeometry({150, 1500, 2000, 1001});
    QCOMPARE(widget->geometry(), pixels({150, 1500, 2000, 1001}));
}

void TestQtDesktop::controlsFollowPropertyChanges()
{
    SampleForm sample;
    sample.volume.setVisible(false);
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(desktop.windowOf(sample.form)));

    // Hidden when the window was made: its widget comes when it is first shown.
    QVERIFY(!desktop.widgetOf(sample.volume));
    sample.volume.setVisible(true);
    QWidget* slider = desktop.widgetOf(sample.volume);
    QVERIFY(slider && slider->isVisible());
    sample.volume.setVisible(false);
    QVERIFY(slider->isHidden());
    sample.volume.setVisible(true);
    QVERIFY(slider->isVisible());

    auto* label = qobject_cast<QLabel*>(desktop.widgetOf(sample.back));
    QCOMPARE(label->text(), u"Въпрос"_s);
    QVERIFY(label->autoFillBackground());
    QCOMPARE(label->palette().color(QPalette::Window), QColor(250, 240, 10));
    QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), QColor(10, 20, 30));
    QCOMPARE(label->font().family(), u"DejaVu Sans"_s);
    QCOMPARE(label->font().pointSizeF(), 13.5);
    QVERIFY(label->wordWrap());

    sample.back.setCaption(u"Ред 1\r\nРед 2"_s);
    QCOMPARE(label->text(), u"Ред 1\nРед 2"_s);
    sample.back.setBackColour(static_cast<forms::Colour>(0x8000000F));
    QCOMPARE(label->palette().color(QPalette::Window), QApplication::palette(label).color(QPalette::Button));
    sample.back.setFontSize(8.25);
    QCOMPARE(label->font().pointSizeF(), 8.25);
    sample.back.setEnabled(false);
    QVERIFY(!label->isEnabled());

    // A label without a caption is see-through: only its tooltip and click remain.
    auto* hotSpot = qobject_cast<QLabel*>(desktop.widgetOf(sample.hotSpot));
    QVERIFY(!hotSpot->autoFillBackground());
    QCOMPARE(hotSpot->toolTip(), u"  Подсказка  "_s);
    sample.hotSpot.setToolTip(u"Ред 1\r\nРед 2"_s);
    QCOMPARE(hotSpot->toolTip(), u"Ред 1\nРед 2"_s);

    auto* list = qobject_cast<QListWidget*>(desktop.widgetOf(sample.list));
    sample.list.setBackColour(rgb(1, 2, 3));
    sample.list.setForeColour(rgb(200, 100, 50));
    QCOMPARE(list->palette().color(QPalette::Base), QColor(1, 2, 3));
    QCOMPARE(list->palette().color(QPalette::Active, QPalette::Text), QColor(200, 100, 50));
    sample.list.setEnabled(false);
    QVERIFY(!list->isEnabled());
}

void TestQtDesktop::accessibleNameFallsBack_data()
{
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("expected");

    QTest::newRow("own name first") << u"Име"_s << u"Надпис"_s << u"Съвет"_s << u"Име"_s;
    QTest::newRow("then the caption") << QString() << u"Надпис"_s << u"Съвет"_s << u"Надпис"_s;
    QTest::newRow("then the tooltip, trimmed") << QString() << QString() << u"  Съвет \r\n"_s << u"Съвет"_s;
    QTest::newRow("then the control's name") << QString() << QString() << QString() << u"Opt(0)"_s;
}

void TestQtDesktop::accessibleNameFallsBack()
{
    QFETCH(QString, accessibleName);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    QFETCH(QString, expected);

    SampleForm sample;
    sample.first.setCaption(caption);
    sample.first.setToolTip(toolTip);
    sample.first.setAccessibleName(accessibleName);
    sample.first.setAccessibleDescription(u"Описание"_s);
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();

    QWidget* widget = desktop.widgetOf(sample.first);
    QCOMPARE(widget->accessibleName(), expected);
    QCOMPARE(widget->accessibleDescription(), u"Описание"_s);

    // Changes after the window exists reach it as well.
    sample.first.setAccessibleName(u"Друго"_s);
    QCOMPARE(widget->accessibleName(), u"Друго"_s);
}

void TestQtDesktop::shapesLieOverLabelsButLetTheMouseThrough()
{
    SampleForm sample;
    sample.bar.setBackColour(rgb(0, 255, 0));
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    auto* window = qobject_cast<QMainWindow*>(desktop.windowOf(sample.form));
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // The bar was added before the caption-less label, yet is drawn over it...
    const QRect barRect = pixels(sample.bar.geometry());
    const QImage image = window->centralWidget()->grab().toImage();
    QCOMPARE(image.pixelColor(barRect.center()), QColor(0, 255, 0));
    QWidget* bar = desktop.widgetOf(sample.bar);
    QVERIFY(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
    // ...while the mouse (and so the tooltip) there finds the label beneath.
    QCOMPARE(window->centralWidget()->childAt(barRect.center()), desktop.widgetOf(sample.hotSpot));
}

void TestQtDesktop::tabOrderFollowsTabIndex()
{
    SampleForm sample;
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();

    QList<QWidget*> expected;
    // Tab indexes 0..5; the two option buttons share 5 and keep the form's order.
    for (const forms::Control* control :
         std::initializer_list<const forms::Control*>{&sample.answer, &sample.notes, &sample.list, &sample.picture,
                                                      &sample.volume, &sample.first, &sample.second})
        expected << desktop.widgetOf(*control);
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QWidget* next = expected[i - 1]->nextInFocusChain();
        // Parts of a widget (a scroll bar, a viewport) may sit between it and the next control.
        while (next && next != expected[i] && !expected.contains(next))
            next = next->nextInFocusChain();
        QCOMPARE(next, expected[i]);
    }
    for (QWidget* widget : expected)
        QCOMPARE(widget->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(desktop.widgetOf(sample.back)->focusPolicy(), Qt::NoFocus);
}

// A control hidden when its window is made (a store of data) has no widget, and so nothing for a
// screen reader; shown later, it gets one in its place in the stack and in the keyboard order.
void TestQtDesktop::hiddenControlGetsItsWidgetWhenFirstShown()
{
    SampleForm sample;
    sample.notes.setVisible(false);
    sample.picture.setTabStop(false);
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    QVERIFY(!desktop.widgetOf(sample.notes));
    QCOMPARE(desktop.widgetOf(sample.picture)->focusPolicy(), Qt::NoFocus);

    sample.notes.setText(u"нов текст"_s);
    sample.notes.setVisible(true);
    auto* notes = qobject_cast<QPlainTextEdit*>(desktop.widgetOf(sample.notes));
    QVERIFY(notes);
    QVERIFY(notes->isVisible());
    QCOMPARE(notes->toPlainText(), u"нов текст"_s);
    QCOMPARE(notes->geometry(), pixels(sample.notes.geometry()));
    const QList<QObject*> stack = notes->parentWidget()->children();
    QCOMPARE(stack.indexOf(notes) + 1, stack.indexOf(desktop.widgetOf(sample.answer)));
    QWidget* next = desktop.widgetOf(sample.answer)->nextInFocusChain();
    QCOMPARE(next, notes);

    sample.notes.setVisible(false);
    QCOMPARE(desktop.widgetOf(sample.notes), notes);
    QVERIFY(!notes->isVisible());
}

void TestQtDesktop::labelCaptionIsReadWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("widened");
    QTest::addColumn<bool>("smaller");
    QTest::newRow("fits") << 3000 << 400 << u"Въпрос"_s << false << false;
    QTest::newRow("one line, too narrow") << 700 << 400 << u"Цвят форма"_s << true << false;
    QTest::newRow("one line, too low") << 3000 << 210 << u"Въпрос"_s << false << true;
    QTest::newRow("longer than the room")
        << 3000 << 400 << u"Цвят в 10/16-тичен код = 16777215 /HFFFFFF"_s << true << true;
}

// A caption that does not fit its label in the screen's font takes the width it needs, up to the
// next control on its right, and then a smaller size; the model keeps its rectangle and font.
void TestQtDesktop::labelCaptionIsReadWhole()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, caption);
    QFETCH(bool, widened);
    QFETCH(bool, smaller);
    SampleForm sample;
    sample.back.setGeometry({100, 100, width, height});
    sample.back.setCaption(caption);
    sample.back.setFontSize(12);
    sample.list.setGeometry({4000, 100, 2000, 1500});
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    auto* label = qobject_cast<QLabel*>(desktop.widgetOf(sample.back));

    const QRect model = pixels(sample.back.geometry());
    QCOMPARE(label->pos(), model.topLeft());
    QCOMPARE(label->height(), model.height());
    QCOMPARE(label->width() > model.width(), widened);
    QCOMPARE(label->font().pointSizeF() < 12, smaller);
    // Never over the list on its right.
    QVERIFY(label->geometry().right() < pixels(sample.list.geometry()).left());
    const QFontMetrics metrics(label->font(), label);
    const QRect needed = metrics.boundingRect(QRect(0, 0, label->width(), QWIDGETSIZE_MAX),
                                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
    QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
             qPrintable(u"%1 x %2"_s.arg(needed.width()).arg(needed.height())));
    QCOMPARE(sample.back.geometry(), (forms::Rect{100, 100, width, height}));
    QCOMPARE(sample.back.fontSize(), 12.0);

    // A shorter caption goes back to the model's rectangle and font.
    sample.back.setCaption(u"Да"_s);
    QCOMPARE(label->width(), model.width());
    QCOMPARE(label->font().pointSizeF() < 12, height < 300);
}

// ---------------------------------------------------------------------------------------------

void TestQtDesktop::listClicksReachTheModel()
{
    SampleForm sample;
    QList<int> clicks;
    sample.list.onClick = [&] { clicks << sample.list.listIndex(); };
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();

    auto* list = qobject_cast<QListWidget*>(desktop.widgetOf(sample.list));
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(2)->text(), u"три"_s);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);

    const QPoint second = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(clicks, QList<int>{1});
    QCOMPARE(list->currentRow(), 1);
    // The selected entry clicked again is a click again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(clicks, (QList<int>{1, 1}));

    // Keyboard moves select too.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(clicks, (QList<int>{1, 1, 2}));
    QCOMPARE(sample.list.listIndex(), 2);

    // Entries added by the program appear in place; the selection stays on its entry.
    sample.list.addItem(u"четири"_s);
    sample.list.setItem(0, u"нула"_s);
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(0)->text(), u"нула"_s);
    QCOMPARE(list->item(3)->text(), u"четири"_s);
    QCOMPARE(list->currentRow(), 2);
    sample.list.clear();
    QCOMPARE(list->count(), 0);
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(clicks.size(), 3);
}

void TestQtDesktop::listSelectionFromCodeRunsHandlerOnce()
{
    SampleForm sample;
    int clicks = 0;
    sample.list.onClick = [&clicks] { ++clicks; };
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    auto* list = qobject_cast<QListWidget*>(desktop.widgetOf(sample.list));

    sample.list.setListIndex(2);
    QCOMPARE(clicks, 1);
    QCOMPARE(list->currentRow(), 2);
    QVERIFY(list->item(2)->isSelected());

    sample.list.setListIndex(-1);
    QCOMPARE(clicks, 1);
    QVERIFY(list->selectedItems().isEmpty());

    // A handler that moves the selection itself: the view shows where it ended up.
    sample.list.onClick = [&] {
        ++clicks;
        if (sample.list.listIndex() == 0)
            sample.list.setListIndex(1);
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(clicks, 3);
    QCOMPARE(sample.list.listIndex(), 1);
    QCOMPARE(list->currentRow(), 1);
    QVERIFY(list->item(1)->isSelected());

    // A handler that puts the selection back, as a declined change of task does: one key press
    // is one choice, and the view shows the entry the handler kept.
    list->setFocus();
    clicks = 0;
    sample.list.onClick = [&] {
        ++clicks;
        if (sample.list.listIndex() != 1)
            sample.list.setListIndex(1);
    };
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(clicks, 2);  // the key press, then the handler's own re-selection
    QCOMPARE(sample.list.listIndex(), 1);
    QVERIFY(list->item(1)->isSelected());
    QVERIFY(!list->item(2)->isSelected());
}

void TestQtDesktop::textBoxesMirrorAndReportEdits()
{
    SampleForm sample;
    int changes = 0;
    sample.notes.onChange = [&changes] { ++changes; };
    sample.answer.onChange = [&changes] { ++changes; };
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();

    auto* notes = qobject_cast<QPlainTextEdit*>(desktop.widgetOf(sample.notes));
    QCOMPARE(notes->toPlainText(), u"първи ред\nвтори ред"_s);
    QVERIFY(notes->tabChangesFocus());
    QCOMPARE(notes->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(notes->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    notes->moveCursor(QTextCursor::End);
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, u"ok"_s);
    QCOMPARE(sample.notes.text(), u"първи ред\r\nвтори ред\r\nok"_s);
    QCOMPARE(changes, 3);

    // Set by the program: shown, kept exactly, and no edit echoed back.
    sample.notes.setText(u"a\r\nb"_s);
    QCOMPARE(changes, 4);
    QCOMPARE(notes->toPlainText(), u"a\nb"_s);
    QCOMPARE(sample.notes.text(), u"a\r\nb"_s);

    auto* answer = qobject_cast<QLineEdit*>(desktop.widgetOf(sample.answer));
    QTest::keyClicks(answer, u"42"_s);
    QCOMPARE(sample.answer.text(), u"42"_s);
    QCOMPARE(changes, 6);
    sample.answer.setText(u"7"_s);
    QCOMPARE(answer->text(), u"7"_s);
    QCOMPARE(changes, 7);
}

void TestQtDesktop::listActivationAndMarkedLines()
{
    SampleForm sample;
    QList<int> activated;
    sample.list.onActivate = [&] { activated << sample.list.listIndex(); };
    sample.notes.setText(u"first\r\nsecond, a longer line\r\nthird"_s);
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();

    // Enter on the current entry, and a double click, act on it.
    auto* list = qobject_cast<QListWidget*>(desktop.widgetOf(sample.list));
    sample.list.setListIndex(1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(activated, QList<int>{1});
    const QPoint third = list->visualItemRect(list->item(2)).center();
    // As the mouse sends a double click: a click, then the second press as a double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, third);
    QCOMPARE(activated, (QList<int>{1, 2}));

    // A marked line: the cursor on it and the whole line selected, the text unchanged.
    auto* notes = qobject_cast<QPlainTextEdit*>(desktop.widgetOf(sample.notes));
    sample.notes.markLine(2);
    QCOMPARE(notes->textCursor().selectedText(), u"second, a longer line"_s);
    QCOMPARE(notes->textCursor().blockNumber(), 1);
    sample.notes.markLine(9);  // past the end: the last line
    QCOMPARE(notes->textCursor().selectedText(), u"third"_s);
    QCOMPARE(sample.notes.text(), u"first\r\nsecond, a longer line\r\nthird"_s);
    // Typing replaces the marked line only.
    sample.notes.markLine(1);
    notes->setFocus();
    QTest::keyClicks(notes, u"zero"_s);
    QCOMPARE(sample.notes.text(), u"zero\r\nsecond, a longer line\r\nthird"_s);
}

void TestQtDesktop::lockedTextBoxIsReadOnlyButFocusable()
{
    SampleForm sample;
    sample.notes.setLocked(true);
    sample.answer.setLocked(true);
    sample.answer.setText(u"дадено"_s);
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();

    auto* notes = qobject_cast<QPlainTextEdit*>(desktop.widgetOf(sample.notes));
    QVERIFY(notes->isReadOnly());
    QCOMPARE(notes->focusPolicy(), Qt::StrongFocus);
    QVERIFY(notes->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QTest::keyClicks(notes, u"x"_s);
    QCOMPARE(sample.notes.text(), u"първи ред\r\nвтори ред"_s);

    auto* answer = qobject_cast<QLineEdit*>(desktop.widgetOf(sample.answer));
    QVERIFY(answer->isReadOnly());
    QCOMPARE(answer->focusPolicy(), Qt::StrongFocus);

    sample.notes.setLocked(false);
    QVERIFY(!notes->isReadOnly());
    QTest::keyClicks(notes, u"x"_s);
    QVERIFY(sample.notes.text().contains(u'x'));
}

void TestQtDesktop::labelClickAndFormSurfacePress()
{
    SampleForm sample;
    int labelClicks = 0;
    sample.back.onClick = [&labelClicks] { ++labelClicks; };
    QList<std::tuple<MouseButton, int, int>> presses;
    sample.form.onMouseDown = [&presses](MouseButton button, int x, int y) { presses.append({button, x, y}); };
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    QWidget* client = qobject_cast<QMainWindow*>(desktop.windowOf(sample.form))->centralWidget();

    QTest::mouseClick(desktop.widgetOf(sample.back), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(labelClicks, 1);
    QVERIFY(presses.isEmpty());

    // A free spot of the surface, in twips.
    const QPoint spot(500, 400);
    QVERIFY(!client->childAt(spot));
    QTest::mouseClick(client, Qt::RightButton, {}, spot);
    QCOMPARE(presses.size(), 1);
    QCOMPARE(presses[0], std::make_tuple(MouseButton::Right, qRound(500 * 1440 / dpiX()), qRound(400 * 1440 / dpiY())));

    // Presses on a disabled control are not the form's either.
    sample.list.setEnabled(false);
    QTest::mouseClick(desktop.widgetOf(sample.list), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(presses.size(), 1);
}

void TestQtDesktop::pictureIsDecodedOnlyWhenPainted()
{
    SampleForm sample;
    sample.picture.setPicture(m_picturePath);
    sample.picture.setVisible(false);
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    QWidget* window = desktop.windowOf(sample.form);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // A hidden picture box has not even a widget yet.
    QVERIFY(!desktop.widgetOf(sample.picture));
    QCoreApplication::processEvents();

    sample.picture.setVisible(true);
    auto* picture = qobject_cast<qtui::PictureWidget*>(desktop.widgetOf(sample.picture));
    QVERIFY(picture);
    QVERIFY(!picture->hasDecoded());
    const QImage image = picture->grab().toImage();
    QVERIFY(picture->hasDecoded());
    // At natural size from the top left corner, over the box's own colour.
    QCOMPARE(image.pixelColor(1, 1), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(3, 3), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(20, 20), QColor(0, 0, 255));

    // Another picture is decoded afresh, only when painted again.
    sample.picture.setPicture(QString());
    QVERIFY(!picture->hasDecoded());
    QCOMPARE(picture->grab().toImage().pixelColor(1, 1), QColor(0, 0, 255));
}

void TestQtDesktop::pictureFitsItsBox_data()
{
    // Pictures of stripes one pixel wide, black and white by turns, with a red right half: a
    // smooth reduction greys the stripes; a whole picture shows its red half at the box's right.
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<forms::PictureFit>("fit");
    QTest::addColumn<QRect>("expected");  // where the picture lies in the 220 × 172 box
    QTest::newRow("twice the box, shrunk whole")
        << QSize(440, 344) << forms::PictureFit::Shrink << QRect(0, 0, 220, 172);
    QTest::newRow("wider than the box, shrunk whole, proportions kept")
        << QSize(440, 172) << forms::PictureFit::Shrink << QRect(0, 0, 220, 86);
    QTest::newRow("smaller than the box, as it is")
        << QSize(110, 86) << forms::PictureFit::Shrink << QRect(0, 0, 110, 86);
    QTest::newRow("twice the box, natural: cut off")
        << QSize(440, 344) << forms::PictureFit::Natural << QRect(0, 0, 440, 344);
    QTest::newRow("smaller than the box, filling it")
        << QSize(110, 86) << forms::PictureFit::Fill << QRect(0, 0, 220, 172);
}

void TestQtDesktop::pictureFitsItsBox()
{
    QFETCH(QSize, picture);
    QFETCH(forms::PictureFit, fit);
    QFETCH(QRect, expected);

    QImage image(picture, QImage::Format_RGB32);
    for (int x = 0; x < picture.width(); ++x) {
        const QColor colour = x >= picture.width() / 2 ? QColor(255, 0, 0) : x % 2 ? Qt::white : Qt::black;
        for (int y = 0; y < picture.height(); ++y)
            image.setPixelColor(x, y, colour);
    }
    const QString path = m_dir.filePath(u"stripes-%1x%2.png"_s.arg(picture.width()).arg(picture.height()));
    QVERIFY(image.save(path));

    SampleForm sample;
    sample.picture.setFit(fit);
    sample.picture.setPicture(path);
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(desktop.windowOf(sample.form)));
    auto* widget = qobject_cast<qtui::PictureWidget*>(desktop.widgetOf(sample.picture));
    QVERIFY(widget);
    widget->resize(220, 172);

    QCOMPARE(widget->pictureRect(), expected);
    const QImage shown = widget->grab().toImage();
    const QRect seen = expected.intersected(widget->rect());
    const double scale = double(expected.width()) / picture.width();
    // The red half reaches the right edge of what is seen only when the picture is whole there.
    const QColor right = shown.pixelColor(seen.right() - 1, seen.center().y());
    QCOMPARE(right == QColor(255, 0, 0), scale != 1.0 || expected.width() <= widget->width());
    // The stripes: greyed when reduced, kept black and white at natural size.
    const QColor stripe = shown.pixelColor(seen.left() + 8, seen.center().y());
    if (scale < 1)
        QVERIFY2(stripe.lightness() > 60 && stripe.lightness() < 200, qPrintable(stripe.name()));
    else if (scale == 1)
        QVERIFY2(stripe == Qt::black || stripe == Qt::white, qPrintable(stripe.name()));
    // Beside a picture that does not fill the box, the box's own colour.
    if (expected.bottom() < widget->height() - 2)
        QCOMPARE(shown.pixelColor(2, widget->height() - 2), QColor(0, 0, 255));
}

// A main window first opens at the largest size with its proportions that fits in 90 % of the
// screen, told to the form as a resize; never smaller than its own size.
void TestQtDesktop::mainWindowOpensToSuitTheScreen()
{
    SampleForm sample;
    // Made before the desktop, which lets go of every form it drew when it ends.
    SampleForm large;
    sample.form.setClientSize(3000, 2000);
    sample.form.setFitsScreenAtOpening(true);
    int resizes = 0;
    sample.form.onResize = [&resizes] { ++resizes; };
    sample.form.load();
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    QWidget* window = desktop.windowOf(sample.form);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    const QRect available = window->screen()->availableGeometry();
    const QSize client = qobject_cast<QMainWindow*>(window)->centralWidget()->size();
    QVERIFY(resizes >= 1);
    QVERIFY2(window->frameGeometry().width() <= available.width() * 9 / 10 + 1,
             qPrintable(QString::number(client.width())));
    QVERIFY(window->frameGeometry().height() <= available.height() * 9 / 10 + 1);
    // Filling one of the two directions, in the design's proportions.
    QVERIFY(client.width() >= available.width() * 8 / 10 || client.height() >= available.height() * 8 / 10);
    QVERIFY(std::abs(double(client.width()) / client.height() - 1.5) < 0.02);
    QCOMPARE(sample.form.clientWidth(), qRound(client.width() * 1440 / dpiX()));
    QVERIFY(window->geometry().center().x() - available.center().x() <= 2);

    // A form already larger than the screen's room keeps its own size.
    large.form.setClientSize(15 * available.width(), 15 * available.height());
    large.form.setFitsScreenAtOpening(true);
    desktop.adopt(large.form);
    large.form.show();
    QCOMPARE(large.form.clientWidth(), 15 * available.width());
}

void TestQtDesktop::pictureReportsMouseAndKeys()
{
    SampleForm sample;
    int clicks = 0;
    QList<std::tuple<MouseButton, int, int>> presses;
    sample.picture.onClick = [&clicks] { ++clicks; };
    sample.picture.onMouseDown = [&presses](MouseButton button, int x, int y) { presses.append({button, x, y}); };
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    QWidget* picture = desktop.widgetOf(sample.picture);
    QCOMPARE(picture->focusPolicy(), Qt::StrongFocus);

    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(6, 9));
    QCOMPARE(clicks, 1);
    QTest::mousePress(picture, Qt::RightButton, {}, QPoint(30, 12));
    QTest::mouseRelease(picture, Qt::RightButton, {}, QPoint(30, 12));
    // The right button clicks too (the lesson's picture tooltip asks for it); the middle one
    // and a release outside the picture do not.
    QCOMPARE(clicks, 2);
    QCOMPARE(presses, (QList<std::tuple<MouseButton, int, int>>{
                          {MouseButton::Left, qRound(6 * 1440 / dpiX()), qRound(9 * 1440 / dpiY())},
                          {MouseButton::Right, qRound(30 * 1440 / dpiX()), qRound(12 * 1440 / dpiY())}}));
    QTest::mouseClick(picture, Qt::MiddleButton, {}, QPoint(6, 9));
    QTest::mousePress(picture, Qt::RightButton, {}, QPoint(6, 9));
    QTest::mouseRelease(picture, Qt::RightButton, {}, QPoint(-5, 9));
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(6, 9));
    QTest::mouseRelease(picture, Qt::RightButton, {}, QPoint(6, 9));
    QCOMPARE(clicks, 2);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(6, 9));
    QCOMPARE(clicks, 3);

    QTest::keyClick(picture, Qt::Key_Return);
    QTest::keyClick(picture, Qt::Key_Space);
    QCOMPARE(clicks, 5);
}

void TestQtDesktop::sliderAndOptionButtons()
{
    SampleForm sample;
    int moves = 0;
    int optionClicks = 0;
    sample.volume.onChange = [&moves] { ++moves; };
    sample.second.onClick = [&optionClicks] { ++optionClicks; };
    sample.volume.setValue(3);
    sample.first.setChecked(true);
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();

    auto* slider = qobject_cast<QSlider*>(desktop.widgetOf(sample.volume));
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->minimum(), 0);
    QCOMPARE(slider->maximum(), 10);
    QCOMPARE(slider->value(), 3);
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(sample.volume.value(), 4);
    QCOMPARE(moves, 1);
    sample.volume.setValue(9);
    QCOMPARE(slider->value(), 9);
    QCOMPARE(moves, 1);

    auto* first = qobject_cast<QRadioButton*>(desktop.widgetOf(sample.first));
    auto* second = qobject_cast<QRadioButton*>(desktop.widgetOf(sample.second));
    QCOMPARE(first->text(), u"Да"_s);
    QVERIFY(first->isChecked());
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(5, second->height() / 2));
    QCOMPARE(optionClicks, 1);
    QVERIFY(sample.second.isChecked());
    QVERIFY(!sample.first.isChecked());
    QVERIFY(second->isChecked());
    QVERIFY(!first->isChecked());

    // The program may leave the group with none checked.
    sample.second.setChecked(false);
    QVERIFY(!second->isChecked());
    QVERIFY(!first->isChecked());
    sample.first.setChecked(true);
    QVERIFY(first->isChecked());
    QCOMPARE(optionClicks, 1);
}

void TestQtDesktop::focusGoesBothWays()
{
    SampleForm sample;
    QStringList focused;
    sample.list.onGotFocus = [&focused] { focused << u"list"_s; };
    sample.notes.onGotFocus = [&focused] { focused << u"notes"_s; };
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.setFocus(sample.notes);  // before the window exists: kept for when it does
    sample.form.show();
    QWidget* window = desktop.windowOf(sample.form);
    QVERIFY(QTest::qWaitForWindowActive(window));

    QTRY_COMPARE(QApplication::focusWidget(), desktop.widgetOf(sample.notes));
    QCOMPARE(focused.count(u"notes"_s), 1);

    sample.form.setFocus(sample.list);
    QCOMPARE(QApplication::focusWidget(), desktop.widgetOf(sample.list));
    QCOMPARE(focused.last(), u"list"_s);

    // The user's Tab: the multi-line box hands Tab on rather than typing it.
    desktop.widgetOf(sample.notes)->setFocus();
    QCOMPARE(focused.last(), u"notes"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), desktop.widgetOf(sample.list));
    QCOMPARE(focused.last(), u"list"_s);
    QVERIFY(!sample.notes.text().contains(u'\t'));
}

// ---------------------------------------------------------------------------------------------

void TestQtDesktop::menuBarFollowsMenuTree()
{
    SampleForm sample;
    forms::MenuItem& popupOnly = sample.form.addMenu(u"mnuPopup"_s, -1, u"Изскачащо"_s);
    popupOnly.addChild(u"mnuCopy"_s, -1, u"Копирай"_s);
    popupOnly.setVisible(false);
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    auto* window = qobject_cast<QMainWindow*>(desktop.windowOf(sample.form));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QMenuBar* bar = window->menuBar();

    QCOMPARE(bar->actions(), (QList<QAction*>{desktop.actionOf(sample.file), desktop.actionOf(sample.help),
                                              desktop.actionOf(popupOnly)}));
    // A top-level entry with children is a menu; without, a command on the bar itself.
    QMenu* file = desktop.actionOf(sample.file)->menu();
    QVERIFY(file);
    QVERIFY(!desktop.actionOf(sample.help)->menu());
    QCOMPARE(file->title(), u"Файл"_s);
    QCOMPARE(file->actions(), (QList<QAction*>{desktop.actionOf(sample.open), desktop.actionOf(sample.quit),
                                               desktop.actionOf(sample.secret)}));
    QCOMPARE(desktop.actionOf(sample.open)->text(), u"Отвори && чети"_s);
    QVERIFY(!desktop.actionOf(sample.secret)->isVisible());
    QVERIFY(!desktop.actionOf(popupOnly)->isVisible());

    sample.quit.setEnabled(false);
    QVERIFY(!desktop.actionOf(sample.quit)->isEnabled());
    sample.quit.setCaption(u"Край"_s);
    QCOMPARE(desktop.actionOf(sample.quit)->text(), u"Край"_s);
    sample.secret.setVisible(true);
    QVERIFY(desktop.actionOf(sample.secret)->isVisible());

    // The client area keeps the form's size under the bar, and without it.
    const QSize client = pixels({0, 0, sample.form.clientWidth(), sample.form.clientHeight()}).size();
    QCOMPARE(window->centralWidget()->size(), client);
    sample.file.setVisible(false);
    sample.help.setVisible(false);
    QVERIFY(bar->isHidden());
    QCOMPARE(window->centralWidget()->size(), client);
    sample.help.setVisible(true);
    QVERIFY(!bar->isHidden());
    QCOMPARE(window->centralWidget()->size(), client);
}

void TestQtDesktop::menuShortcutsChooseTheEntry()
{
    SampleForm sample;
    sample.help.setShortcuts({u"F5"_s, u"Ctrl+Return"_s});
    int chosen = 0;
    sample.help.onClick = [&chosen] { ++chosen; };
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    QWidget* window = desktop.windowOf(sample.form);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));

    QCOMPARE(desktop.actionOf(sample.help)->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return)}));
    // From a text box that takes typing too: the keys are the entry's, not the box's.
    auto* notes = qobject_cast<QPlainTextEdit*>(desktop.widgetOf(sample.notes));
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_F5);
    QTest::keyClick(notes, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(chosen, 2);
    QCOMPARE(sample.notes.text(), u"първи ред\r\nвтори ред"_s);
    sample.help.setEnabled(false);
    QTest::keyClick(notes, Qt::Key_F5);
    QCOMPARE(chosen, 2);
}

void TestQtDesktop::menuActionsRunHandlersOnlyWhenAvailable()
{
    SampleForm sample;
    QStringList chosen;
    sample.open.onClick = [&chosen] { chosen << u"open"_s; };
    sample.quit.onClick = [&chosen] { chosen << u"quit"_s; };
    sample.help.onClick = [&chosen] { chosen << u"help"_s; };
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();

    desktop.actionOf(sample.open)->trigger();
    desktop.actionOf(sample.help)->trigger();
    QCOMPARE(chosen, (QStringList{u"open"_s, u"help"_s}));

    sample.quit.setEnabled(false);
    desktop.actionOf(sample.quit)->trigger();
    sample.file.setEnabled(false);
    desktop.actionOf(sample.open)->trigger();
    QCOMPARE(chosen, (QStringList{u"open"_s, u"help"_s}));
}

void TestQtDesktop::f10OpensTheMenuBar()
{
    SampleForm sample;
    sample.file.setEnabled(false);  // the first entry that can be chosen is the Help command
    QStringList chosen;
    sample.help.onClick = [&chosen] { chosen << u"help"_s; };
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    auto* window = qobject_cast<QMainWindow*>(desktop.windowOf(sample.form));
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget* answer = desktop.widgetOf(sample.answer);
    answer->setFocus();

    QTest::keyClick(answer, Qt::Key_F10);
    QMenuBar* bar = window->menuBar();
    QCOMPARE(bar->activeAction(), desktop.actionOf(sample.help));
    QCOMPARE(QApplication::focusWidget(), bar);
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(chosen, QStringList{u"help"_s});
    // Back where the user was.
    QCOMPARE(QApplication::focusWidget(), answer);

    QTest::keyClick(answer, Qt::Key_F10);
    QCOMPARE(QApplication::focusWidget(), bar);
    QTest::keyClick(bar, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), answer);
    QCOMPARE(chosen.size(), 1);
}

void TestQtDesktop::popupShowsMenuChildren()
{
    SampleForm sample;
    QStringList chosen;
    sample.open.onClick = [&chosen] { chosen << u"open"_s; };
    sample.form.onMouseDown = [&sample](MouseButton button, int, int) {
        if (button == MouseButton::Right)
            sample.form.popupMenu(sample.file);
    };
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    QWidget* window = desktop.windowOf(sample.form);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QStringList shown;
    QTimer::singleShot(0, this, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        for (QAction* action : popup->actions()) {
            if (action->isVisible())
                shown << action->text();
        }
        desktop.actionOf(sample.open)->trigger();
        popup->close();
    });
    QTest::mouseClick(qobject_cast<QMainWindow*>(window)->centralWidget(), Qt::RightButton, {}, QPoint(500, 400));
    QCOMPARE(shown, (QStringList{u"Отвори && чети"_s, u"Изход"_s}));
    QCOMPARE(chosen, QStringList{u"open"_s});
}

void TestQtDesktop::contextKeyRaisesRightMouseDownAtCentre()
{
    SampleForm sample;
    QList<std::tuple<MouseButton, int, int>> presses;
    sample.form.onMouseDown = [&presses](MouseButton button, int x, int y) { presses.append({button, x, y}); };
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    auto* window = qobject_cast<QMainWindow*>(desktop.windowOf(sample.form));
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget* answer = desktop.widgetOf(sample.answer);
    answer->setFocus();

    QTest::keyClick(answer, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(answer, Qt::Key_Menu);
    const QSize client = window->centralWidget()->size();
    const auto centre = std::make_tuple(MouseButton::Right, qRound(client.width() / 2.0 * 1440 / dpiX()),
                                        qRound(client.height() / 2.0 * 1440 / dpiY()));
    QCOMPARE(presses, (QList<std::tuple<MouseButton, int, int>>{centre, centre}));
}

// ---------------------------------------------------------------------------------------------

void TestQtDesktop::userResizeUpdatesClientSizeInTwips()
{
    SampleForm sample;
    int resizes = 0;
    sample.form.onResize = [&resizes] { ++resizes; };
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    auto* window = qobject_cast<QMainWindow*>(desktop.windowOf(sample.form));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The form's own size, shown, is not news to the form.
    QCOMPARE(sample.form.clientWidth(), 9000);
    QCOMPARE(sample.form.clientHeight(), 6010);
    QCOMPARE(resizes, 0);

    const QSize before = window->centralWidget()->size();
    window->resize(window->width() + 40, window->height() - 20);
    QTRY_COMPARE(window->centralWidget()->size(), before + QSize(40, -20));
    QCOMPARE(sample.form.clientWidth(), qRound((before.width() + 40) * 1440 / dpiX()));
    QCOMPARE(sample.form.clientHeight(), qRound((before.height() - 20) * 1440 / dpiY()));
    QCOMPARE(resizes, 1);
}

void TestQtDesktop::closeBoxAsksTheForm()
{
    SampleForm sample;
    int requests = 0;
    sample.form.onCloseRequest = [&requests] { ++requests; };
    qtui::QtDesktop desktop;
    desktop.adopt(sample.form);
    sample.form.show();
    QWidget* window = desktop.windowOf(sample.form);

    QVERIFY(!window->close());
    QCOMPARE(requests, 1);
    QVERIFY(window->isVisible());
    QVERIFY(sample.form.isVisible());

    // Without a handler the form hides itself, and the window follows.
    sample.form.onCloseRequest = nullptr;
    window->close();
    QVERIFY(!sample.form.isVisible());
    QVERIFY(window->isHidden());
}

// ---------------------------------------------------------------------------------------------

void TestQtDesktop::messageBoxReturnsTheButton_data()
{
    QTest::addColumn<bool>("yesNo");
    QTest::addColumn<bool>("critical");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("expected");

    using B = platform::MessageButton;
    QTest::newRow("ok") << false << false << int(B::Ok) << u"ok"_s << int(B::Ok);
    QTest::newRow("escape on ok") << false << true << int(B::Ok) << u"escape"_s << int(B::Ok);
    QTest::newRow("yes") << true << false << int(B::Yes) << u"yes"_s << int(B::Yes);
    QTest::newRow("no") << true << true << int(B::No) << u"no"_s << int(B::No);
    QTest::newRow("escape on yes/no") << true << false << int(B::Yes) << u"escape"_s << int(B::No);
    QTest::newRow("enter takes the default") << true << false << int(B::No) << u"enter"_s << int(B::No);
    QTest::newRow("closed without a button") << true << false << int(B::Yes) << u"dismiss"_s << int(B::Closed);
}

void TestQtDesktop::messageBoxReturnsTheButton()
{
    QFETCH(bool, yesNo);
    QFETCH(bool, critical);
    QFETCH(int, defaultButton);
    QFETCH(QString, press);
    QFETCH(int, expected);

    platform::MessageRequest request;
    request.title = u"Грешка"_s;
    request.text = u"Първи ред\r\nВтори ред"_s;
    request.buttons = yesNo ? platform::MessageButtons::YesNo : platform::MessageButtons::Ok;
    request.icon = critical ? platform::MessageIcon::Critical : platform::MessageIcon::None;
    request.defaultButton = static_cast<platform::MessageButton>(defaultButton);

    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen = true;
        QCOMPARE(box->windowTitle(), u"Грешка"_s);
        QCOMPARE(box->text(), u"Първи ред\nВтори ред"_s);
        QCOMPARE(box->icon(), critical ? QMessageBox::Critical : QMessageBox::NoIcon);
        QCOMPARE(box->buttons().size(), yesNo ? 2 : 1);
        QMessageBox::StandardButton wantedDefault = QMessageBox::Ok;
        if (yesNo)
            wantedDefault = defaultButton == int(platform::MessageButton::No) ? QMessageBox::No : QMessageBox::Yes;
        QCOMPARE(box->defaultButton(), box->button(wantedDefault));
        if (press == u"ok")
            box->button(QMessageBox::Ok)->click();
        else if (press == u"yes")
            box->button(QMessageBox::Yes)->click();
        else if (press == u"no")
            box->button(QMessageBox::No)->click();
        else if (press == u"escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (press == u"enter")
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->reject();
    });
    qtui::QtMessageBoxes boxes;
    const platform::MessageButton answer = boxes.ask(request);
    QVERIFY(seen);
    QCOMPARE(int(answer), expected);
}

QTEST_MAIN(TestQtDesktop)
#include "tst_qtdesktop.moc"
