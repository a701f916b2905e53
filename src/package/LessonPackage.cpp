/*
 * Loads the lesson package from a folder or resource prefix holding package.json, then checks it
 * against the lesson's fixed shape. load reads the top-level object and fills three hashes (lists,
 * texts, pictures) section by section, keyed by canonical "Name(index)" strings. It gathers every
 * fault into one error list rather than stopping at the first, and only when no fault was reported
 * does it add the required holders that are absent. validate then checks the filled hashes against
 * fixed tables of required holders, item counts, per-task items, picture numbers and the
 * Windows-1251 code page, and shipped chains the two for the built-in package.
 */
#include "package/LessonPackage.h"

#include "platform/Numbers.h"
#include "platform/Windows1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace package {

namespace {

using namespace holder;

// A run of holders the lesson cannot do without, `first` to `last` inclusive.
struct HolderRange {
    // One entry stands for last - first + 1 holders, each named through holderName.
    QStringView name;
    int first;
    int last;
};

// {Uslowie_L, 0, 35} alone demands 36 lists, Uslowie_L(0) through Uslowie_L(35). load and validate
// both walk this table and the two below, so a holder added here is required in both places.
constexpr HolderRange kRequiredLists[] = {
    {Plan_Sorel, 0, 0}, {glos_All, 0, 0}, {Wremena, 0, 6},  {Uslowie_L, 0, 35}, {Redowe_L, 1, 2},
    {Spi_GR, 0, 3},     {List_Ur, 1, 3},  {Otgowori, 2, 2}, {List_Un, 2, 4},    {Adresi, 0, 0},
};

// A text given as "" in package.json is still present: loadText stores an empty string for it, so
// it passes this check.
constexpr HolderRange kRequiredTexts[] = {
    {Podtochki, 0, 23},
    {Dopyln_M, 0, 9},
    {Reklama_Par, 1, 3},
    {Glos, 0, 23},
};

// As with texts, a picture given as "" counts as present here, although Picture::isEmpty is true
// for it.
constexpr HolderRange kRequiredPictures[] = {
    {Grafika_G, 0, 19},
    {Grafika_W, 1, 3},
};

// A rule whose max is kUnlimited has no upper bound, and validate words its expectation as "at
// least min".
constexpr qsizetype kUnlimited = std::numeric_limits<qsizetype>::max();

// Item counts the windows rely on: they index these lists by fixed slots.
struct CountRule {
    // The list at name(index) must hold from min to max items inclusive; min equal to max demands
    // an exact count.
    QStringView name;
    int index;
    qsizetype min;
    qsizetype max;
};

// validate checks a rule only when its list exists, since an absent one is already reported as
// missing. For example, Wremena(2) with 23 items fails with "23 items, expected 24".
constexpr CountRule kCounts[] = {
    // Item 0 is the plan's title; the plan window has room for 50 entries.
    {Plan_Sorel, 0, 1, 51},
    {Wremena, 0, 40, 40},
    {Wremena, 1, 40, 40},
    {Wremena, 2, 24, 24},
    {Wremena, 4, 21, 21},
    {Wremena, 6, 21, 21},
    {Redowe_L, 1, 40, 40},
    {Redowe_L, 2, 36, 36},
    {Spi_GR, 0, 36, 36},
    {Spi_GR, 1, 36, 36},
    {Spi_GR, 2, 36, 36},
    {Spi_GR, 3, 36, 36},
    {List_Un, 2, 19, 19},
    {List_Un, 3, 98, 98},
    {List_Un, 4, 99, 99},
    {List_Ur, 1, 6, 6},
    {List_Ur, 3, 15, 15},
    // The settings are read up to slot 31.
    {Otgowori, 2, 32, kUnlimited},
    {Adresi, 0, 2, 2},
};

// Task numbers run from 1 to kMaxTask, the same range as the condition lists Uslowie_L(1) to
// Uslowie_L(35) that kRequiredLists demands.
constexpr int kMaxTask = 35;

// Lists that carry one item per task number.
constexpr std::pair<QStringView, int> kPerTaskLists[] = {
    {Wremena, 0}, {Wremena, 1}, {Wremena, 4}, {Wremena, 6}, {Redowe_L, 1}, {Redowe_L, 2}, {Spi_GR, 1}, {Spi_GR, 2},
};

QString holderName(QStringView name, int index)
{
    // ("Wremena", 4) gives "Wremena(4)". This is exactly the form parseKey accepts, so a key read
    // from package.json and a key built by the accessors compare equal.
    return name.toString() + u'(' + QString::number(index) + u')';
}

// "Wremena(4)" -> ("Wremena", 4). Rejects anything else, leading zeros included, so that two
// spellings can never name one holder.
bool parseKey(const QString& key, QString& name, int& index)
{
    if (!key.endsWith(u')'))
        return false;
    const qsizetype open = key.lastIndexOf(u'(');
    // -1 (no parenthesis at all) and 0 (an empty name, as in "(4)") are both refused.
    if (open <= 0)
        return false;
    // The digits lie between the last '(' and the final ')'. For "Wremena(4)", open is 7 and the
    // size is 10, so sliced(8, 1) gives "4".
    const QStringView digits = QStringView(key).sliced(open + 1, key.size() - open - 2);
    // At most four digits keeps the value below 10000, so the int below cannot overflow. "0"
    // passes, while "04" is refused.
    if (digits.isEmpty() || digits.size() > 4 || (digits.size() > 1 && digits.front() == u'0'))
        return false;
    int value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    // Because the last '(' was taken, "a(1)(2)" leaves the name "a(1)", which fails here on its
    // parenthesis.
    for (QChar c : QStringView(key).first(open)) {
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    }
    name = key.first(open);
    index = value;
    return true;
}

// The paths in package.json are relative to the package root; an absolute one would let a
// package reach outside itself.
bool checkRelative(const QString& relative, const QString& holder, QStringList& errors)
{
    // A leading '/' or ':' is refused even where QDir would not call it absolute, because ':'
    // starts a Qt resource path.
    if (relative.startsWith(u'/') || relative.startsWith(u':') || QDir::isAbsolutePath(relative)) {
        errors << QStringLiteral("%1: \"%2\" is not a path relative to the package").arg(holder, relative);
        return false;
    }
    return true;
}

bool readPackageFile(const QString& root, const QString& relative, const QString& holder, QByteArray& bytes,
                     QStringList& errors)
{
    if (!checkRelative(relative, holder, errors))
        return false;
    // load has already stripped any trailing '/' from the root, so a single '/' joins the two
    // parts.
    QFile file(root + u'/' + relative);
    if (!file.open(QIODevice::ReadOnly)) {
        errors << QStringLiteral("%1: cannot read \"%2\": %3").arg(holder, relative, file.errorString());
        return false;
    }
    bytes = file.readAll();
    return true;
}

bool toStringList(const QJsonArray& array, const QString& where, QStringList& out, QStringList& errors)
{
    // The loop goes on after a bad item, so every non-string item is reported. out then holds only
    // the strings, but the false result keeps the list out of the package, because loadSection
    // inserts only on success.
    out.clear();
    out.reserve(array.size());
    bool ok = true;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue v = array.at(i);
        if (!v.isString()) {
            errors << QStringLiteral("%1: item %2 is not a string").arg(where, QString::number(i));
            ok = false;
            continue;
        }
        out << v.toString();
    }
    return ok;
}

// A list is either an inline JSON array or the path of a JSON file holding one. Unlike texts and
// pictures, "" is refused here, so a list can never be declared absent.
bool loadList(const QString& root, const QString& holder, const QJsonValue& value, QStringList& out,
              QStringList& errors)
{
    if (value.isArray())
        return toStringList(value.toArray(), holder, out, errors);
    if (!value.isString() || value.toString().isEmpty()) {
        errors << QStringLiteral("%1: a list is an array of strings or the path of a file holding one").arg(holder);
        return false;
    }
    const QString path = value.toString();
    QByteArray bytes;
    if (!readPackageFile(root, path, holder, bytes, errors))
        return false;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        errors << QStringLiteral("%1: malformed JSON in \"%2\" at offset %3: %4")
                      .arg(holder, path, QString::number(parseError.offset), parseError.errorString());
        return false;
    }
    if (!doc.isArray()) {
        errors << QStringLiteral("%1: \"%2\" does not hold an array").arg(holder, path);
        return false;
    }
    // The label names both the holder and the file, so an item error points into the right file.
    return toStringList(doc.array(), holder + QStringLiteral(" (") + path + u')', out, errors);
}

// Text files are plain UTF-8 with LF line ends, so that they can be edited anywhere; the lesson
// breaks lines with CR LF. One final LF is what every editor leaves behind, so it is not part
// of the text. CR LF files (a checkout on another system) read the same.
bool loadText(const QString& root, const QString& holder, const QJsonValue& value, QString& out, QStringList& errors)
{
    if (!value.isString()) {
        errors << QStringLiteral("%1: a text is the path of a file, or \"\" for no text").arg(holder);
        return false;
    }
    const QString path = value.toString();
    out.clear();
    // "" means no text and leaves an empty string, which still counts as a present holder.
    if (path.isEmpty())
        return true;
    QByteArray bytes;
    if (!readPackageFile(root, path, holder, bytes, errors))
        return false;
    QStringDecoder decoder(QStringConverter::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        errors << QStringLiteral("%1: \"%2\" is not valid UTF-8").arg(holder, path);
        return false;
    }
    // CR LF is folded to LF first, so that both line-end styles reach the same form. A lone CR
    // without an LF is kept as it is.
    if (text.contains(u'\r'))
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Only one final LF is dropped: "a\nb\n" becomes "a\nb" and then "a\r\nb", while "a\n\n"
    // becomes "a\r\n".
    if (text.endsWith(u'\n'))
        text.chop(1);
    text.replace(u'\n', QStringLiteral("\r\n"));
    out = std::move(text);
    return true;
}

// Pictures are decoded only when a window first shows them; loading just checks they are there.
bool loadPicture(const QString& root, const QString& holder, const QJsonValue& value, Picture& out, QStringList& errors)
{
    if (!value.isString()) {
        errors << QStringLiteral("%1: a picture is the path of a file, or \"\" for no picture").arg(holder);
        return false;
    }
    const QString path = value.toString();
    // The reset makes "" yield an empty Picture, which is how picture() and isEmpty report "no
    // picture".
    out = Picture{};
    if (path.isEmpty())
        return true;
    if (!checkRelative(path, holder, errors))
        return false;
    const QString source = root + u'/' + path;
    // Only existence is checked; the picture is not opened or decoded here. The stored source is
    // the full joined path.
    if (!QFileInfo::exists(source)) {
        errors << QStringLiteral("%1: picture file \"%2\" is missing").arg(holder, path);
        return false;
    }
    out.source = source;
    return true;
}

QJsonObject section(const QJsonObject& rootObject, QStringView name, QStringList& errors)
{
    const QJsonValue v = rootObject.value(name);
    // A missing or non-object section is reported and yields an empty object. loadSection then
    // loads nothing from it, and load goes on with the other sections.
    if (!v.isObject()) {
        errors << QStringLiteral("package.json: \"%1\" must be an object").arg(name);
        return {};
    }
    return v.toObject();
}

// Calls `load(holder, value)` for every well-formed key of a section. A well-formed key is already
// the holder's canonical name.
template <typename Load>
void forEachHolder(const QJsonObject& object, QStringView sectionName, QStringList& errors, Load load)
{
    QString name;
    int index = 0;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString holder = it.key();
        // name and index are parsed only to test the key; the raw key is stored, since any key
        // that parses is already canonical.
        if (!parseKey(holder, name, index)) {
            errors << QStringLiteral("package.json: \"%1\" in \"%2\" is not a holder name such as Wremena(4)")
                          .arg(holder, sectionName);
            continue;
        }
        load(holder, it.value());
    }
}

// Loads every holder of one section of package.json into `into`.
template <typename T, typename Load>
void loadSection(const QJsonObject& top, QStringView sectionName, const QString& base, QStringList& errors,
                 QHash<QString, T>& into, Load load)
{
    const QJsonObject holders = section(top, sectionName, errors);
    into.reserve(holders.size());
    forEachHolder(holders, sectionName, errors, [&](const QString& holder, const QJsonValue& value) {
        T item;
        // A holder whose loader fails stays absent. Its error is already recorded, which is why
        // load's own missing-holder check is skipped in that case.
        if (load(base, holder, value, item, errors))
            into.insert(holder, std::move(item));
    });
}

// Position of the first character the code page cannot hold, or -1.
qsizetype firstUnencodable(QStringView text)
{
    // The check goes one UTF-16 unit at a time and stops at the first unit canEncode refuses, so
    // each item or text reports at most one character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!platform::cp1251::canEncode(text[i]))
            return i;
    }
    return -1;
}

QString codePoint(QChar c)
{
    // 0x41 gives "U+0041", and 0x20AC gives "U+20AC".
    return QStringLiteral("U+") + QString::number(c.unicode(), 16).rightJustified(4, u'0').toUpper();
}

// Reports the name of every holder of `ranges` that `map` lacks.
template <typename Ranges, typename Map, typename Report>
void forEachMissing(const Ranges& ranges, const Map& map, Report report)
{
    for (const HolderRange& r : ranges) {
        // Both ends are inclusive, so {Redowe_L, 1, 2} checks Redowe_L(1) and Redowe_L(2).
        for (int i = r.first; i <= r.last; ++i) {
            const QString name = holderName(r.name, i);
            if (!map.contains(name))
                report(name);
        }
    }
}

bool isWhole(double value)
{
    // Whatever readNumber yields is accepted only when it is finite and has no fraction: 3.0
    // passes, while 3.5, infinity and NaN do not.
    return std::isfinite(value) && value == std::floor(value);
}

}  // namespace

QString LessonPackage::key(QStringView name, int index)
{
    return holderName(name, index);
}

LessonPackage LessonPackage::shipped()
{
    // validate runs only after a successful load, and its list replaces load's. qFatal ends the
    // process, so this function never returns a broken package.
    LessonPackage package;
    QStringList errors;
    if (load(QStringLiteral(":/lesson"), package, errors))
        errors = package.validate();
    if (!errors.isEmpty())
        qFatal("The lesson package built into the program is broken:\n%s", qPrintable(errors.join(u'\n')));
    return package;
}

bool LessonPackage::load(const QString& root, LessonPackage& out, QStringList& errors)
{
    // The caller's list may already hold entries, so success means that this call added none.
    const qsizetype errorsBefore = errors.size();
    // The reset ensures that a reused package keeps nothing from an earlier load.
    out = LessonPackage{};
    // One trailing '/' is stripped, so that ":/lesson/" and ":/lesson" build the same paths.
    const QString base = root.endsWith(u'/') ? root.chopped(1) : root;

    QFile file(base + QStringLiteral("/package.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        errors << QStringLiteral("package.json: cannot read \"%1\": %2").arg(file.fileName(), file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        errors << QStringLiteral("package.json: malformed JSON at offset %1: %2")
                      .arg(parseError.offset)
                      .arg(parseError.errorString());
        return false;
    }
    if (!doc.isObject()) {
        errors << QStringLiteral("package.json: the top level must be an object");
        return false;
    }
    const QJsonObject top = doc.object();

    // The three sections load one after another, and a fault in one does not stop the next, so a
    // single run reports every fault in the file.
    loadSection(top, u"lists", base, errors, out.m_lists, loadList);
    loadSection(top, u"texts", base, errors, out.m_texts, loadText);
    loadSection(top, u"pictures", base, errors, out.m_pictures, loadPicture);

    // Only holders that failed to load are absent for a reason already reported.
    if (errors.size() == errorsBefore) {
        // Each call returns a reporter bound to one section name; it captures errors by reference,
        // and the section view refers to a string literal.
        auto reportIn = [&](QStringView where) {
            return [&errors, where](const QString& name) {
                errors << QStringLiteral("package.json: holder %1 is missing from \"%2\"").arg(name, where);
            };
        };
        forEachMissing(kRequiredLists, out.m_lists, reportIn(u"lists"));
        forEachMissing(kRequiredTexts, out.m_texts, reportIn(u"texts"));
        forEachMissing(kRequiredPictures, out.m_pictures, reportIn(u"pictures"));
    }
    // A missing holder is added to errors above, so it also makes this false.
    return errors.size() == errorsBefore;
}

bool LessonPackage::hasList(QStringView name, int index) const
{
    return m_lists.contains(key(name, index));
}

bool LessonPackage::hasText(QStringView name, int index) const
{
    return m_texts.contains(key(name, index));
}

bool LessonPackage::hasPicture(QStringView name, int index) const
{
    return m_pictures.contains(key(name, index));
}

const QStringList& LessonPackage::list(QStringView name, int index) const
{
    // A missing holder returns a reference to this function-local empty list, which stays valid
    // for the whole run and is never written through.
    static const QStringList empty;
    const auto it = m_lists.constFind(key(name, index));
    return it == m_lists.constEnd() ? empty : *it;
}

QStringList& LessonPackage::list(QStringView name, int index)
{
    // operator[] inserts an empty list under a missing key, so this non-const overload creates
    // holders as it is called.
    return m_lists[key(name, index)];
}

QString LessonPackage::item(QStringView name, int index, int item) const
{
    const QStringList& items = list(name, index);
    // Negative indices and indices past the end both give an empty string.
    return item >= 0 && item < items.size() ? items.at(item) : QString();
}

QString LessonPackage::text(QStringView name, int index) const
{
    // A missing text reads as an empty string, the same as a text given as "".
    return m_texts.value(key(name, index));
}

void LessonPackage::setText(QStringView name, int index, const QString& text)
{
    // insert replaces an existing text or adds a new holder.
    m_texts.insert(key(name, index), text);
}

Picture LessonPackage::picture(QStringView name, int index) const
{
    // A missing holder returns a default Picture, so isEmpty is true both for a missing picture
    // and for one given as "".
    return m_pictures.value(key(name, index));
}

QStringList LessonPackage::validate() const
{
    QStringList errors;

    auto reportMissing = [&errors](QStringView kind) {
        return
            [&errors, kind](const QString& name) { errors << QStringLiteral("%1: the %2 is missing").arg(name, kind); };
    };
    // This is the same table walk as in load, but with wording that names the kind of holder
    // rather than the package.json section.
    forEachMissing(kRequiredLists, m_lists, reportMissing(u"list"));
    forEachMissing(kRequiredTexts, m_texts, reportMissing(u"text"));
    forEachMissing(kRequiredPictures, m_pictures, reportMissing(u"picture"));

    for (const CountRule& rule : kCounts) {
        if (!hasList(rule.name, rule.index))
            continue;  // reported above
        const qsizetype n = list(rule.name, rule.index).size();
        if (n < rule.min || n > rule.max) {
            // For example, {Otgowori, 2, 32, kUnlimited} gives "at least 32", {Plan_Sorel, 0, 1,
            // 51} gives "1 to 51", and {Adresi, 0, 2, 2} gives "2".
            const QString expected = rule.min == rule.max     ? QString::number(rule.min)
                                     : rule.max == kUnlimited ? QStringLiteral("at least %1").arg(rule.min)
                                                              : QStringLiteral("%1 to %2").arg(rule.min).arg(rule.max);
            errors << QStringLiteral("%1: %2 items, expected %3")
                          .arg(holderName(rule.name, rule.index))
                          .arg(n)
                          .arg(expected);
        }
    }

    // Every task the tasks window offers must have its condition and its per-task items.
    const QStringList& tasks = list(Uslowie_L, 0);
    // Item 0 of Uslowie_L(0) is not checked; every later item must be a task number.
    for (qsizetype i = 1; i < tasks.size(); ++i) {
        const double number = platform::readNumber(tasks.at(i));
        if (!isWhole(number) || number < 1 || number > kMaxTask) {
            errors << QStringLiteral("Uslowie_L(0) item %1: \"%2\" is not a task number from 1 to %3")
                          .arg(QString::number(i), tasks.at(i), QString::number(kMaxTask));
            continue;
        }
        // The range check above keeps the value between 1 and 35, so the cast is exact.
        const int task = static_cast<int>(number);
        if (!hasList(Uslowie_L, task))
            errors << QStringLiteral("Uslowie_L(0) item %1: task %2 has no condition list %3")
                          .arg(i)
                          .arg(task)
                          .arg(holderName(Uslowie_L, task));
        for (const auto& [name, index] : kPerTaskLists) {
            // Per-task lists are indexed directly by task number, so task t needs at least t + 1
            // items. Wremena(4) must hold exactly 21 items, so only tasks up to 20 can pass it,
            // while Redowe_L(2) with 36 items allows every task up to 35.
            if (list(name, index).size() <= task)
                errors << QStringLiteral("%1: item %2 is missing (task %2 is listed in Uslowie_L(0) item %3)")
                              .arg(holderName(name, index))
                              .arg(task)
                              .arg(i);
        }
    }

    // A picture number names a picture of the lesson; 0 or less means none.
    for (int index = 0; index <= 3; ++index) {
        // The outer loop covers Spi_GR(0) to Spi_GR(3), matching the required range in
        // kRequiredLists.
        const QStringList& numbers = list(Spi_GR, index);
        // Item 0 of the first three is a title; the last holds numbers only.
        for (qsizetype i = index == 3 ? 0 : 1; i < numbers.size(); ++i) {
            const double number = platform::readNumber(numbers.at(i));
            // Zero and negative numbers mean no picture and are skipped without further checks.
            if (number <= 0)
                continue;
            // Numbers above int's range are refused before the cast, which would otherwise be
            // undefined.
            if (!isWhole(number) || number > std::numeric_limits<int>::max()) {
                errors << QStringLiteral("Spi_GR(%1) item %2: \"%3\" is not a picture number")
                              .arg(QString::number(index), QString::number(i), numbers.at(i));
                continue;
            }
            const int pictureNumber = static_cast<int>(number);
            // Numbers are checked against any Grafika_G holder, not only the required 0 to 19.
            // Either a missing holder or one given as "" fails.
            if (picture(Grafika_G, pictureNumber).isEmpty())
                errors << QStringLiteral("Spi_GR(%1) item %2: picture %3 is empty or missing (%4)")
                              .arg(index)
                              .arg(i)
                              .arg(pictureNumber)
                              .arg(holderName(Grafika_G, pictureNumber));
        }
    }

    // Everything the lesson shows or saves goes through the Windows-1251 code page.
    QStringList codePageErrors;
    // Code page faults go into a separate list so that they can be sorted before joining the
    // others. Each list item is reported with its own index.
    for (auto it = m_lists.constBegin(); it != m_lists.constEnd(); ++it) {
        for (qsizetype i = 0; i < it->size(); ++i) {
            const QString& itemText = it->at(i);
            const qsizetype at = firstUnencodable(itemText);
            if (at >= 0)
                codePageErrors << QStringLiteral("%1 item %2: character %3 at position %4 is not in Windows-1251")
                                      .arg(it.key())
                                      .arg(i)
                                      .arg(codePoint(itemText.at(at)))
                                      .arg(at);
        }
    }
    // Texts are checked after loadText has turned line ends into CR LF, so this is the form the
    // lesson shows.
    for (auto it = m_texts.constBegin(); it != m_texts.constEnd(); ++it) {
        const qsizetype at = firstUnencodable(*it);
        if (at >= 0)
            codePageErrors << QStringLiteral("%1: character %2 at position %3 is not in Windows-1251")
                                  .arg(it.key(), codePoint(it->at(at)))
                                  .arg(at);
    }
    // Hash order varies between runs; a sorted report reads the same every time.
    std::sort(codePageErrors.begin(), codePageErrors.end());
    errors << codePageErrors;
    return errors;
}

}  // namespace package
