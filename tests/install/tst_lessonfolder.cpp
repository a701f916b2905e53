// Which folder the lesson plays in when it is started from the menu: the settings files in
// order, the checks on the folder they name, and the documents folder as the last resort.

#include "app/LessonFolder.h"
#include "package/LessonPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString LessonTitle = u"Функция - основни характеристики"_s;
const QString Absent = u"<absent>"_s;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class TestLessonFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choice_data();
    void choice();
    void folderName_data();
    void folderName();
    void settingTextReadsBack_data();
    void settingTextReadsBack();
    void shippedLessonFolderName();
};

void TestLessonFolder::choice_data()
{
    // Settings texts and paths say $ROOT for the test's own folder; the home is $ROOT/home.
    QTest::addColumn<QString>("userSettings");    // the user's file, or Absent
    QTest::addColumn<QString>("systemSettings");  // the machine's file, or Absent
    QTest::addColumn<QStringList>("before");      // "dir:PATH" and "file:PATH" made beforehand
    QTest::addColumn<QString>("folder");          // the folder chosen; empty for none
    QTest::addColumn<QString>("from");            // "user", "system" or "" (documents or none)
    QTest::addColumn<QStringList>("problems");    // a piece of each problem, in order

    const QString documentsFolder = u"$ROOT/home/Documents/"_s + LessonTitle;

    QTest::newRow("nothing set: a folder named after the lesson in the documents")
        << Absent << Absent << QStringList{} << documentsFolder << QString() << QStringList{};
    QTest::newRow("the user's setting, an existing folder")
        << u"folder = $ROOT/class"_s << Absent << QStringList{u"dir:class"_s} << u"$ROOT/class"_s << u"user"_s
        << QStringList{};
    QTest::newRow("the user's setting wins over the machine's")
        << u"folder = $ROOT/mine"_s << u"folder = $ROOT/shared"_s << QStringList{} << u"$ROOT/mine"_s << u"user"_s
        << QStringList{};
    QTest::newRow("the machine's setting, created with its parents")
        << Absent << u"# for every user\nfolder = $ROOT/srv/lesson/7b\n"_s << QStringList{} << u"$ROOT/srv/lesson/7b"_s
        << u"system"_s << QStringList{};
    QTest::newRow("~/ stands for the user's home") << Absent << u"folder = ~/Урок 7б"_s << QStringList{}
                                                   << u"$ROOT/home/Урок 7б"_s << u"system"_s << QStringList{};
    QTest::newRow("a relative path is passed over for the next setting")
        << u"folder = class"_s << u"folder = $ROOT/shared"_s << QStringList{} << u"$ROOT/shared"_s << u"system"_s
        << QStringList{u"„class“ не е пълен път"_s};
    QTest::newRow("~user is not expanded: relative, passed over")
        << u"folder = ~root/lesson"_s << Absent << QStringList{} << documentsFolder << QString()
        << QStringList{u"не е пълен път"_s};
    QTest::newRow("a file is not a folder")
        << u"folder = $ROOT/class"_s << Absent << QStringList{u"file:class"_s} << documentsFolder << QString()
        << QStringList{u"„$ROOT/class“ не е папка"_s};
    QTest::newRow("a folder that cannot be created below a file")
        << u"folder = $ROOT/block/class"_s << u"folder = $ROOT/shared"_s << QStringList{u"file:block"_s}
        << u"$ROOT/shared"_s << u"system"_s
        << QStringList{u"папката „$ROOT/block/class“ не може да бъде създадена: "_s};
    QTest::newRow("no folder line, or an empty one, falls through without a problem")
        << u"# nothing here yet\nfolder =\n"_s << u"folder = $ROOT/shared"_s << QStringList{} << u"$ROOT/shared"_s
        << u"system"_s << QStringList{};
    QTest::newRow("a line that is no setting is named, the folder still used")
        << u"colour = red\nfolder = $ROOT/mine"_s << Absent << QStringList{} << u"$ROOT/mine"_s << u"user"_s
        << QStringList{u"ред 1: „colour = red“ не е настройка на урока"_s};
    QTest::newRow("byte-order mark, CR LF, blanks around the value")
        << u"\uFEFF  folder   =   $ROOT/7 б клас  \r\n"_s << Absent << QStringList{} << u"$ROOT/7 б клас"_s << u"user"_s
        << QStringList{};
    QTest::newRow("quotes keep blanks at the ends") << u"folder = \"$ROOT/ class \""_s << Absent << QStringList{}
                                                    << u"$ROOT/ class "_s << u"user"_s << QStringList{};
    QTest::newRow("the last folder line wins") << u"folder = $ROOT/first\nfolder = $ROOT/second"_s << Absent
                                               << QStringList{} << u"$ROOT/second"_s << u"user"_s << QStringList{};
    QTest::newRow("the path is cleaned") << u"folder = $ROOT/a/../b/./c/"_s << Absent << QStringList{} << u"$ROOT/b/c"_s
                                         << u"user"_s << QStringList{};
    QTest::newRow("a settings file that cannot be read is named and passed over")
        << Absent << Absent << QStringList{u"dir:config/lesson-player.conf"_s} << documentsFolder << QString()
        << QStringList{u"config/lesson-player.conf: не може да се прочете"_s};
    QTest::newRow("no documents folder to make a folder in: no folder at all")
        << Absent << Absent << QStringList{u"file:home/Documents"_s} << QString() << QString() << QStringList{};
}

void TestLessonFolder::choice()
{
    QFETCH(QString, userSettings);
    QFETCH(QString, systemSettings);
    QFETCH(QStringList, before);
    QFETCH(QString, folder);
    QFETCH(QString, from);
    QFETCH(QStringList, problems);

    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString root = temporary.path();
    const auto rooted = [&root](QString text) { return text.replace(u"$ROOT"_s, root); };

    lessonfolder::Places places;
    places.settingsFiles = {root + u"/config/lesson-player.conf"_s, root + u"/etc/xdg/lesson-player.conf"_s};
    places.home = root + u"/home"_s;
    places.documents = root + u"/home/Documents"_s;
    places.lessonName = LessonTitle;
    QVERIFY(QDir().mkpath(places.home));
    for (const QString& item : before) {
        const QString path = root + u'/' + item.section(u':', 1);
        if (item.startsWith(u"dir:"))
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(writeFile(path, "not a folder\n"));
    }
    if (userSettings != Absent)
        QVERIFY(writeFile(places.settingsFiles.at(0), rooted(userSettings).toUtf8()));
    if (systemSettings != Absent)
        QVERIFY(writeFile(places.settingsFiles.at(1), rooted(systemSettings).toUtf8()));

    const lessonfolder::Choice choice = lessonfolder::chooseFolder(places);

    QCOMPARE(choice.folder, rooted(folder));
    QCOMPARE(choice.ok(), !folder.isEmpty());
    if (choice.ok()) {
        QVERIFY2(QFileInfo(choice.folder).isDir(), qPrintable(choice.folder));
        QVERIFY(choice.error.isEmpty());
    } else {
        QVERIFY2(choice.error.contains(u"не може да бъде създадена"), qPrintable(choice.error));
    }
    const QString expectedFile = from == u"user"     ? places.settingsFiles.at(0)
                                 : from == u"system" ? places.settingsFiles.at(1)
                                                     : QString();
    QCOMPARE(choice.settingsFile, expectedFile);
    QCOMPARE(choice.problems.size(), problems.size());
    for (qsizetype i = 0; i < problems.size(); ++i)
        QVERIFY2(choice.problems.at(i).contains(rooted(problems.at(i))), qPrintable(choice.problems.at(i)));
}

void TestLessonFolder::folderName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("the lesson's title as it is") << LessonTitle << LessonTitle;
    QTest::newRow("slashes would make sub-folders") << u"Вход/изход \\ файлове"_s << u"Вход-изход - файлове"_s;
    QTest::newRow("line breaks, tabs and runs of blanks") << u"  Урок\n\tпърви   "_s << u"Урок първи"_s;
    QTest::newRow("no hidden folder") << u"..Урок"_s << u"Урок"_s;
    QTest::newRow("nothing left") << u" / "_s << u"-"_s;
    QTest::newRow("empty title") << QString() << u"Урок"_s;
    QTest::newRow("dots only") << u"..."_s << u"Урок"_s;
    QTest::newRow("a very long title is cut") << QString(200, u'ф') << QString(80, u'ф');
}

void TestLessonFolder::folderName()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(lessonfolder::folderNameFor(title), name);
}

void TestLessonFolder::settingTextReadsBack_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << u"/srv/lesson"_s;
    QTest::newRow("Cyrillic and blanks inside") << u"/home/ученик/Документи/Урок 7 б"_s;
    QTest::newRow("blanks at the ends") << u"/srv/ lesson "_s;
    QTest::newRow("quotes and a hash") << u"\"/srv/#lesson\""_s;
    QTest::newRow("home shorthand") << u"~/Урок"_s;
}

void TestLessonFolder::settingTextReadsBack()
{
    QFETCH(QString, folder);
    const lessonfolder::Setting setting = lessonfolder::readSetting(lessonfolder::settingText(folder));
    QVERIFY(setting.problems.isEmpty());
    QCOMPARE(setting.folder.value_or(u"<none>"_s), folder);
}

void TestLessonFolder::shippedLessonFolderName()
{
    // The name the README gives teachers, and the one the player and the setup program share.
    QCOMPARE(lessonfolder::folderNameFor(package::LessonPackage::shipped()), LessonTitle);
}

QTEST_GUILESS_MAIN(TestLessonFolder)
#include "tst_lessonfolder.moc"
