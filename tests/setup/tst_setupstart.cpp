// Where lesson-setup starts: its command line, and the folder each form of it opens.
#include "setupui/SetupStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using Kind = setupui::StartRequest::Kind;

namespace {

// The lesson's folder name in the documents, as the player makes it.
const QString LessonName = u"Функция - основни характеристики"_s;

// A user of its own: home, configuration place and machine-wide place inside `root`.
class FreshUser {
public:
    // Points HOME, XDG_CONFIG_HOME and XDG_CONFIG_DIRS inside `root`, and saves each old value
    // first so the destructor can restore it. Only home/.config is created, so the user's settings
    // file can be written there. The machine-wide place, etc-xdg, is left as a path that does not
    // exist.
    explicit FreshUser(const QString& root)
    {
        set("HOME", root + u"/home"_s);
        set("XDG_CONFIG_HOME", root + u"/home/.config"_s);
        set("XDG_CONFIG_DIRS", root + u"/etc-xdg"_s);
        QDir(root).mkpath(u"home/.config"_s);
    }
    // Puts the environment back when the test function returns: a variable that was set before
    // gets its old bytes again, and one that was unset is removed. Because `user` is declared
    // after `root` in the test, it is destroyed first, so the environment is restored before the
    // temporary folder goes away.
    ~FreshUser()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key(), *it.value());
            else
                qunsetenv(it.key());
        }
    }
    // Copying is forbidden because each copy would restore the environment again when it is
    // destroyed.
    FreshUser(const FreshUser&) = delete;
    FreshUser& operator=(const FreshUser&) = delete;

private:
    // Must be called once per name: QMap::insert replaces an earlier entry, so a second call would
    // record this object's own value as the original.
    void set(const char* name, const QString& value)
    {
        // std::nullopt marks a variable that was unset, so that an empty value that was set comes
        // back as empty instead of being removed.
        m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
        // QFile::encodeName gives the bytes the platform expects for a file name, so non-Latin
        // parts of the root survive in the variable.
        qputenv(name, QFile::encodeName(value));
    }
    QMap<QByteArray, std::optional<QByteArray>> m_saved;
};

// True only when the file opens for writing and every byte is written. QIODevice::WriteOnly
// truncates an existing file, and a short write gives false, so the caller's QVERIFY fails instead
// of testing against half a file.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class TestSetupStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheCommandLine_data();
    void readsTheCommandLine();
    void opensTheFolderAsked_data();
    void opensTheFolderAsked();
};

// Each row gives the arguments, the Kind expected, and the folder and error text, which are empty
// where none is expected. The rows pin the order of rules: help wins wherever it appears, even
// after a folder or an unknown option. After "--" every word is a folder, a lone "-" is a folder,
// and a repeated --lesson-folder counts once. Two folders, or a folder together with
// --lesson-folder, is Wrong.
void TestSetupStart::readsTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("error");

    QTest::newRow("nothing: the current folder") << QStringList() << Kind::Current << QString() << QString();
    QTest::newRow("a folder") << QStringList{u"/srv/урок"_s} << Kind::Given << u"/srv/урок"_s << QString();
    QTest::newRow("the menu's way") << QStringList{u"--lesson-folder"_s} << Kind::LessonFolder << QString()
                                    << QString();
    QTest::newRow("asked twice is still once")
        << QStringList{u"--lesson-folder"_s, u"--lesson-folder"_s} << Kind::LessonFolder << QString() << QString();
    QTest::newRow("help") << QStringList{u"--help"_s} << Kind::Help << QString() << QString();
    QTest::newRow("-h, even after a folder") << QStringList{u"a"_s, u"-h"_s} << Kind::Help << QString() << QString();
    QTest::newRow("help wins over a wrong option")
        << QStringList{u"--bogus"_s, u"--help"_s} << Kind::Help << QString() << QString();
    QTest::newRow("after --, -h is a folder") << QStringList{u"--"_s, u"-h"_s} << Kind::Given << u"-h"_s << QString();
    QTest::newRow("after --, an option is a folder")
        << QStringList{u"--"_s, u"--lesson-folder"_s} << Kind::Given << u"--lesson-folder"_s << QString();
    QTest::newRow("- is a folder name") << QStringList{u"-"_s} << Kind::Given << u"-"_s << QString();
    QTest::newRow("unknown option") << QStringList{u"--lesson-dir"_s} << Kind::Wrong << QString()
                                    << u"непозната опция „--lesson-dir“"_s;
    QTest::newRow("two folders") << QStringList{u"a"_s, u"b"_s} << Kind::Wrong << QString()
                                 << u"дайте една папка или --lesson-folder"_s;
    QTest::newRow("a folder and the menu's way") << QStringList{u"--lesson-folder"_s, u"a"_s} << Kind::Wrong
                                                 << QString() << u"дайте една папка или --lesson-folder"_s;
}

void TestSetupStart::readsTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(Kind, kind);
    QFETCH(QString, folder);
    QFETCH(QString, error);
    const setupui::StartRequest request = setupui::readArguments(arguments);
    QCOMPARE(request.kind, kind);
    QCOMPARE(request.folder, folder);
    QCOMPARE(request.error, error);
    // asksForHelp is checked against the same arguments. It must be true exactly on the rows that
    // readArguments reads as Help, so the two functions cannot disagree.
    QCOMPARE(setupui::asksForHelp(arguments), kind == Kind::Help);
}

void TestSetupStart::opensTheFolderAsked_data()
{
    // Paths are relative to a fresh temporary root; "~" is the fresh user's home.
    QTest::addColumn<QStringList>("arguments");
    // Relative paths in these columns are joined to the temporary root. For example, "folder =
    // ~/класове/7б" in the settings file is expected to resolve to root/home/класове/7б, because
    // "~" is the fresh user's home.
    QTest::addColumn<QString>("userSetting");     // the user's lesson-player.conf; none when empty
    QTest::addColumn<QString>("blockDocuments");  // a plain file put where this path is; none when empty
    QTest::addColumn<QString>("folder");          // expected; empty when none
    QTest::addColumn<QString>("settingsFile");
    QTest::addColumn<int>("problems");
    QTest::addColumn<QString>("errorContains");

    // The fallback folder, made under the fresh home's Documents, that the menu form uses when no
    // usable setting exists.
    const QString documentsFolder = u"home/Documents/"_s + LessonName;
    // "prepared/../prepared" is expected to come back as root/prepared, so the chosen folder is
    // compared in its cleaned form.
    QTest::newRow("a folder that exists") << QStringList{u"prepared/../prepared"_s} << QString() << QString()
                                          << u"prepared"_s << QString() << 0 << QString();
    QTest::newRow("a folder that does not exist")
        << QStringList{u"missing"_s} << QString() << QString() << QString() << QString() << 0 << u"не съществува"_s;
    QTest::newRow("a file, not a folder") << QStringList{u"prepared/file.txt"_s} << QString() << QString() << QString()
                                          << QString() << 0 << u"не е папка"_s;
    QTest::newRow("menu, nothing set: made in the documents")
        << QStringList{u"--lesson-folder"_s} << QString() << QString() << documentsFolder << QString() << 0
        << QString();
    QTest::newRow("menu, the user's setting")
        << QStringList{u"--lesson-folder"_s} << u"folder = ~/класове/7б"_s << QString() << u"home/класове/7б"_s
        << u"home/.config/lesson-player.conf"_s << 0 << QString();
    // A relative setting such as "klas" is not used: it is counted as one problem, and the folder
    // falls back to the documents folder.
    QTest::newRow("menu, a relative setting is passed over")
        << QStringList{u"--lesson-folder"_s} << u"folder = klas"_s << QString() << documentsFolder << QString() << 1
        << QString();
    // A plain file placed at home/Documents leaves the fallback folder nowhere to be created. The
    // expected result is no folder, one problem from the relative setting, and an error.
    QTest::newRow("menu, no folder at all")
        << QStringList{u"--lesson-folder"_s} << u"folder = klas"_s << u"home/Documents"_s << QString() << QString() << 1
        << u"не може да бъде създадена"_s;
}

void TestSetupStart::opensTheFolderAsked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, userSetting);
    QFETCH(QString, blockDocuments);
    QFETCH(QString, folder);
    QFETCH(QString, settingsFile);
    QFETCH(int, problems);
    QFETCH(QString, errorContains);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir rootDir(root.path());
    // Constructed before startFolder runs, so the home, configuration and documents places it
    // looks up all lie under the temporary root.
    FreshUser user(root.path());
    QVERIFY(rootDir.mkpath(u"prepared"_s));
    // Gives the "a file, not a folder" row a regular file that really exists.
    QVERIFY(writeFile(rootDir.filePath(u"prepared/file.txt"_s), "x"));
    if (!userSetting.isEmpty())
        QVERIFY(writeFile(rootDir.filePath(u"home/.config/lesson-player.conf"_s), userSetting.toUtf8()));
    if (!blockDocuments.isEmpty())
        QVERIFY(writeFile(rootDir.filePath(blockDocuments), "not a folder"));
    // Options, meaning anything that starts with '-', are left as they are. Every other argument
    // is made absolute under the root, so "missing" becomes root/missing.
    for (QString& argument : arguments) {
        if (!argument.startsWith(u'-'))
            argument = rootDir.filePath(argument);
    }

    const lessonfolder::Choice choice = setupui::startFolder(setupui::readArguments(arguments));
    // An empty expectation stays an empty QString instead of becoming the root path itself.
    QCOMPARE(choice.folder, folder.isEmpty() ? QString() : rootDir.filePath(folder));
    QCOMPARE(choice.settingsFile, settingsFile.isEmpty() ? QString() : rootDir.filePath(settingsFile));
    QCOMPARE(choice.problems.size(), problems);
    if (errorContains.isEmpty()) {
        QCOMPARE(choice.error, QString());
        // On success the folder must exist as a directory. This covers the menu rows, where the
        // documents folder or the configured folder is created on demand.
        QVERIFY(QFileInfo(choice.folder).isDir());  // made, as the player makes it
    } else {
        // Only a fragment of the error is required. The full message is printed when the fragment
        // is missing.
        QVERIFY2(choice.error.contains(errorContains), qPrintable(choice.error));
    }
}

// QTEST_GUILESS_MAIN runs these tests without a GUI application object, since no widget is
// created.
QTEST_GUILESS_MAIN(TestSetupStart)
#include "tst_setupstart.moc"
