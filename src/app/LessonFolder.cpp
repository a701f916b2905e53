#include "LessonFolder.h"

#include "package/LessonPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

using namespace Qt::Literals::StringLiterals;

namespace lessonfolder {

namespace {

const QString FolderKey = u"folder"_s;

// "~" and "~/..." stand for the user's home, so that one machine-wide setting can give every
// user a folder of their own. "~user" is not expanded: it would name another user's files.
QString expandHome(const QString& value, const QString& home)
{
    if (value == u"~")
        return home;
    if (value.startsWith(u"~/"))
        return home + value.mid(1);
    return value;
}

// Creates `path` with its missing parents. Returns the reason in plain words when that fails.
std::optional<QString> createFolder(const QString& path)
{
    const std::filesystem::path native(QFile::encodeName(path).toStdString());
    std::error_code error;
    std::filesystem::create_directories(native, error);
    if (error)
        return QString::fromLocal8Bit(error.message());
    return std::nullopt;
}

// Makes `path` a usable lesson folder: an absolute path to a folder that exists or has now been
// created. Returns the absolute clean path, or the reason it cannot be used.
struct Prepared {
    QString folder;
    QString problem;
};
Prepared prepareFolder(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return {{}, u"„%1“ не е пълен път (трябва да започва с „/“ или „~/“)"_s.arg(path)};
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    if (info.exists() && !info.isDir())
        return {{}, u"„%1“ не е папка"_s.arg(clean)};
    if (!info.exists()) {
        if (const auto reason = createFolder(clean))
            return {{}, u"папката „%1“ не може да бъде създадена: %2"_s.arg(clean, *reason)};
    }
    return {clean, {}};
}

}  // namespace

QString settingsFileName()
{
    return u"lesson-player.conf"_s;
}

Places placesForThisUser(const QString& lessonName)
{
    Places places;
    // The user's own configuration place comes first, then XDG_CONFIG_DIRS (/etc/xdg).
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        places.settingsFiles.append(dir + u'/' + settingsFileName());
    places.home = QDir::homePath();
    places.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    places.lessonName = lessonName;
    return places;
}

Setting readSetting(const QByteArray& text)
{
    Setting setting;
    QString all = QString::fromUtf8(text);
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    const QStringList lines = all.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        const QString key = line.left(equals).trimmed();
        if (equals < 0 || key != FolderKey) {
            setting.problems.append(
                u"ред %1: „%2“ не е настройка на урока (очаква се „folder = ПАПКА“)"_s.arg(i + 1).arg(line));
            continue;
        }
        QString value = line.mid(equals + 1).trimmed();
        // Quotes are allowed around a path that begins or ends with blanks.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        // The last line that sets the folder wins, as in other configuration files.
        setting.folder = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    return setting;
}

QByteArray settingText(const QString& folder)
{
    QString value = folder;
    if (value != value.trimmed() || (value.startsWith(u'"') && value.endsWith(u'"')))
        value = u'"' + value + u'"';
    return (u"# The folder the lesson plays in when it is started from the menu.\n"_s + FolderKey + u" = "_s + value
            + u'\n')
        .toUtf8();
}

Choice chooseFolder(const Places& places)
{
    Choice choice;
    for (const QString& file : places.settingsFiles) {
        QFile settings(file);
        if (!settings.exists())
            continue;
        if (!settings.open(QIODevice::ReadOnly)) {
            choice.problems.append(u"%1: не може да се прочете (%2)"_s.arg(file, settings.errorString()));
            continue;
        }
        const Setting setting = readSetting(settings.readAll());
        for (const QString& problem : setting.problems)
            choice.problems.append(file + u", "_s + problem);
        if (!setting.folder)
            continue;
        const Prepared prepared = prepareFolder(expandHome(*setting.folder, places.home));
        if (prepared.folder.isEmpty()) {
            choice.problems.append(file + u": "_s + prepared.problem);
            continue;
        }
        choice.folder = prepared.folder;
        choice.settingsFile = file;
        return choice;
    }

    if (places.documents.isEmpty()) {
        choice.error = u"няма папка с документи, в която урокът да си направи папка"_s;
        return choice;
    }
    const Prepared prepared = prepareFolder(places.documents + u'/' + folderNameFor(places.lessonName));
    if (prepared.folder.isEmpty())
        choice.error = prepared.problem;
    else
        choice.folder = prepared.folder;
    return choice;
}

Choice chooseFolderForThisUser(const QString& lessonName)
{
    return chooseFolder(placesForThisUser(lessonName));
}

QString userSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + settingsFileName();
}

QString systemSettingsFile()
{
    // The first configuration place is the user's; the next is the machine's own (/etc/xdg
    // unless XDG_CONFIG_DIRS says otherwise).
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const QString dir = dirs.size() > 1 ? dirs.at(1) : u"/etc/xdg"_s;
    return dir + u'/' + settingsFileName();
}

QString folderNameFor(const package::LessonPackage& lesson)
{
    // Item 0 of the plan is the lesson's topic, the title the student sees.
    return folderNameFor(lesson.item(u"Plan_Sorel", 0, 0));
}

QString folderNameFor(const QString& lessonTitle)
{
    QString name;
    for (const QChar c : lessonTitle) {
        if (c == u'/' || c == u'\\')
            name.append(u'-');
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            name.append(u' ');
        else
            name.append(c);
    }
    name = name.simplified();
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    // File systems take names of 255 bytes at most; a title is never meant to be that long.
    if (name.size() > 80)
        name.truncate(name.at(79).isHighSurrogate() ? 79 : 80);
    name = name.trimmed();
    return name.isEmpty() ? u"Урок"_s : name;
}

}  // namespace lessonfolder
