#include "setupui/SetupWindow.h"

#include "support/LessonFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
namespace h = package::holder;

namespace {

template <typename W>
W* byName(QWidget& window, const QString& name)
{
    for (W* widget : window.findChildren<W*>()) {
        if (widget->accessibleName() == name)
            return widget;
    }
    return nullptr;
}

// Points HOME and the XDG configuration places into `root` while it lives.
class FreshUser {
public:
    explicit FreshUser(const QString& root)
    {
        for (const auto& [name, value] : {std::pair{"HOME", u"/home"_s},
                                          {"XDG_CONFIG_HOME", u"/home/.config"_s},
                                          {"XDG_CONFIG_DIRS", u"/etc-xdg"_s}}) {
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
    void classViewShowsTheSelectedText();
    void menuFolderButtonOpensTheLessonFolder_data();
    void menuFolderButtonOpensTheLessonFolder();
};

void TestSetupWindow::presetLevelSaveAndThePlayerTakesIt()
{
    QTemporaryDir dir;
    setupui::SetupWindow window(dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(byName<QLabel>(window, u"Преценка на урока"_s)->text().contains(u"файлът липсва"_s));

    auto* exam = byName<QAbstractButton>(window, u"Изпит: без подсказки и решения"_s);
    QVERIFY(exam);
    QTest::mouseClick(exam, Qt::LeftButton);
    QVERIFY(!byName<QCheckBox>(window, u"Слот 5"_s)->isChecked());
    QVERIFY(byName<QCheckBox>(window, u"Слот 10"_s)->isChecked());
    QVERIFY(!byName<QCheckBox>(window, u"Слот 31"_s)->isEnabled());

    // Task 3's level, typed into its cell with the keyboard.
    auto* tasks = byName<QTableWidget>(window, u"Задачи"_s);
    QVERIFY(tasks);
    tasks->window()->activateWindow();
    byName<QTabWidget>(window, u"Части на конфигурацията"_s)->setCurrentWidget(tasks->parentWidget());
    tasks->setFocus();
    tasks->setCurrentCell(2, 3);
    QTest::keyClick(tasks, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QSpinBox*>(editor));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, u"2"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(window.model().level(3), 2);  // the view commits the edit from its event queue
    QCOMPARE(tasks->item(2, 7)->text(), setup::minutesSeconds(10 * window.model().budget(3)) + u" (×10)"_s);
    QVERIFY(window.isModified());

    QTest::mouseClick(byName<QAbstractButton>(window, u"Запиши"_s), Qt::LeftButton);
    QVERIFY2(window.statusText().contains(u"приложи всички стойности"_s), qPrintable(window.statusText()));
    QVERIFY(!window.isModified());

    QFile file(dir.filePath(u"FUNC96.UFG"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    LessonFixture f;
    f.directory.putFile(u"FUNC96.UFG"_s, file.readAll());
    f.session->start();
    QCOMPARE(f.messages.requests().size(), 0);
    QCOMPARE(f.lesson().Read_Setting(package::Slot::HintsByTime), 0);
    QCOMPARE(f.tasks().Read_Task_Setting(package::Slot::AuthorSolutions), 0);
    QCOMPARE(f.lesson().Read_Setting(package::Slot::Plan), 1);
    QCOMPARE(f.lesson().Read_Setting(package::Slot::WarnHarderTask), 1);
    QCOMPARE(f.lesson().Read_Setting(package::Slot::TaskTextsScrambled), 0);
    QCOMPARE(f.session->package().item(h::Wremena, 4, 3), u"2"_s);
    QCOMPARE(f.session->package().item(h::Wremena, 4, 4),
             window.model().lesson().shipped.levels[3] % 10 == 0
                 ? u"0"_s
                 : QString::number(window.model().lesson().shipped.levels[3] % 10));

    // Opened again, the window shows what was saved.
    setupui::SetupWindow again(dir.path());
    QCOMPARE(again.model().description(), window.model().description());
    QCOMPARE(byName<QLabel>(again, u"Преценка на урока"_s)->text(), u"Урокът ще приеме този файл."_s);
}

void TestSetupWindow::everyControlIsNamedAndDescribed()
{
    QTemporaryDir dir;
    setupui::SetupWindow window(dir.path());
    QStringList unnamed;
    int checked = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
                             || qobject_cast<QAbstractScrollArea*>(widget) || qobject_cast<QTabWidget*>(widget);
        if (!control || widget->parentWidget() == nullptr)
            continue;
        // Qt's own parts of a control (a tab bar's scroll buttons, a spin box's line edit) belong to it.
        if (widget->parentWidget()->inherits("QTabBar") || widget->parentWidget()->inherits("QAbstractSpinBox")
            || widget->parentWidget()->inherits("QAbstractScrollArea") || widget->inherits("QTableCornerButton"))
            continue;
        ++checked;
        if (widget->accessibleName().isEmpty() || widget->accessibleDescription().isEmpty())
            unnamed << QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
    }
    QCOMPARE(unnamed, QStringList());
    QVERIFY(checked > 50);  // the 40 settings, the presets, the tables, the buttons
}

void TestSetupWindow::classViewShowsTheSelectedText()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"Ана"_s));
    QFile record(dir.filePath(u"Ана/otgovori.funkcii@example.org"_s));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write(
        "\xC8\xEC\xE0 \xE2\xFA\xE2\xE5\xE4\xE5\xED \xF2\xE5\xEA\xF1\xF2 \xEF\xEE \xF1\xEB\xE5\xE4\xED\xE8\xF2\xE5 "
        "\xE7\xE0\xE4\xE0\xF7\xE8:\r\n\xC7\xE0\xE4\xE0\xF7\xE0  5\r\nreturn 42;\r\n");
    record.close();

    setupui::SetupWindow window(dir.path());
    window.openClass(dir.path());
    auto* table = byName<QTableWidget>(window, u"Отговори на класа"_s);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 5)->text(), u"10 зн."_s);
    table->setCurrentCell(0, 5);
    QVERIFY(
        byName<QWidget>(window, u"Текст на отговора"_s)->property("plainText").toString().contains(u"return 42;"_s));

    QTest::mouseClick(byName<QAbstractButton>(window, u"Запази CSV"_s), Qt::LeftButton);
    QFile csv(dir.filePath(u"отговори.csv"_s));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QVERIFY(csv.readAll().startsWith("\xEF\xBB\xBF\xD0\xA3"));  // the mark, then "У"
}

void TestSetupWindow::menuFolderButtonOpensTheLessonFolder_data()
{
    QTest::addColumn<QByteArray>("userSetting");  // the user's lesson-player.conf; none when empty
    QTest::addColumn<QString>("folder");          // expected, under the fresh home
    QTest::addColumn<QString>("whereFrom");       // what the folder line says of it

    QTest::newRow("nothing set: made in the documents")
        << QByteArray() << u"Documents/Функция - основни характеристики"_s << u"в документите"_s;
    QTest::newRow("the user's setting") << QByteArray("folder = ~/класове/7б\n") << u"класове/7б"_s
                                        << u"lesson-player.conf"_s;
}

void TestSetupWindow::menuFolderButtonOpensTheLessonFolder()
{
    QFETCH(QByteArray, userSetting);
    QFETCH(QString, folder);
    QFETCH(QString, whereFrom);
    QTemporaryDir root;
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
    QVERIFY(button->focusPolicy() & Qt::TabFocus);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);

    QCOMPARE(window.folder(), home + u'/' + folder);
    QVERIFY(QFileInfo(window.folder()).isDir());  // made, as the player makes it
    const QString folderLine = byName<QLabel>(window, u"Папка на урока"_s)->text();
    QVERIFY2(folderLine.contains(u"пуснат от менюто"_s) && folderLine.contains(whereFrom), qPrintable(folderLine));

    // Saving writes the configuration file straight into that folder.
    QTest::mouseClick(byName<QAbstractButton>(window, u"Изпит: без подсказки и решения"_s), Qt::LeftButton);
    QTest::mouseClick(byName<QAbstractButton>(window, u"Запиши"_s), Qt::LeftButton);
    QVERIFY2(window.statusText().contains(u"приложи всички стойности"_s), qPrintable(window.statusText()));
    QVERIFY(QFileInfo::exists(home + u'/' + folder + u"/FUNC96.UFG"_s));

    // Another folder is not the menu's.
    window.openFolder(elsewhere.path());
    QVERIFY(!byName<QLabel>(window, u"Папка на урока"_s)->text().contains(u"менюто"_s));
}

QTEST_MAIN(TestSetupWindow)
#include "tst_setupwindow.moc"
