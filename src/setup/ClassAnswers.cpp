#include "ClassAnswers.h"

#include "package/LessonPackage.h"
#include "platform/Windows1251.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
namespace h = package::holder;

namespace setup {

namespace {

const QString RecordHeading = u"Има въведен текст по следните задачи:"_s;
const QString TaskHeading = u"Задача  "_s;
const QString ConditionHeading = u"Условие на задачата:"_s;
const QString AnswerHeading = u"Представено решение:"_s;

// The file's bytes when it is a regular file of sane size; otherwise a sentence naming it.
std::optional<QByteArray> readSmallFile(const QString& path, const QString& shown, QStringList& problems)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        problems << u"%1 не е обикновен файл и не е прочетен."_s.arg(shown);
        return std::nullopt;
    }
    if (info.size() > MaxFileSize) {
        problems << u"%1 е твърде голям (%2 байта) и не е прочетен."_s.arg(shown).arg(info.size());
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems << u"%1 не може да се прочете (%2)."_s.arg(shown, file.errorString());
        return std::nullopt;
    }
    return file.read(MaxFileSize + 1);
}

// Bulgarian spreadsheets take "," as the decimal mark, so their CSV separates fields with ";".
constexpr QChar CsvSeparator = u';';

}  // namespace

LessonFiles lessonFilesOf(const package::LessonPackage& package)
{
    LessonFiles lesson;
    lesson.identifier = package.item(h::Spi_GR, 2, 0);
    // The record takes the second address unless slot 31 is on, which this lesson leaves off.
    lesson.recordNames = {package.item(h::Adresi, 0, 1), package.item(h::Adresi, 0, 0)};
    lesson.tasks = static_cast<int>(package.list(h::Uslowie_L, 0).size() - 1);
    return lesson;
}

QMap<int, QString> parseRecord(const QByteArray& bytes, const QString& fileName, int tasks, QStringList& problems)
{
    QMap<int, QString> answers;
    if (bytes.contains('\0')) {
        problems << u"%1 е повреден: съдържа нулеви байтове."_s.arg(fileName);
        return answers;
    }
    const QString text = platform::cp1251::decode(bytes);
    QStringList lines = text.split(u"\r\n"_s);
    // A whole record ends every line with CR LF, so the last piece is empty.
    const bool whole = lines.last().isEmpty();
    if (whole)
        lines.removeLast();
    if (lines.isEmpty() || lines.first() != RecordHeading) {
        problems << u"%1 не е запис на отговори от урока (първият му ред е друг)."_s.arg(fileName);
        return answers;
    }
    static const QRegularExpression taskLine(u"^Задача  ([0-9]{1,4})$"_s);
    int current = 0;
    QStringList answer;
    bool stray = false;
    auto finish = [&] {
        if (current > 0) {
            QString typed = answer.join(u"\r\n"_s);
            // The answer field started with the blank the lesson stores for "no answer yet"; the
            // student never typed it.
            if (typed.startsWith(u' '))
                typed.remove(0, 1);
            answers.insert(current, typed);
        }
        answer.clear();
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const auto match = taskLine.match(line);
        // Tasks come in increasing order; a heading that breaks it is a line of an answer.
        const int number = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (number > current && number <= tasks) {
            finish();
            current = number;
            continue;
        }
        if (current == 0)
            stray = true;
        else
            answer << line;
    }
    finish();
    if (stray)
        problems << u"%1 е повреден: след първия ред има текст без номер на задача."_s.arg(fileName);
    if (!whole)
        problems << u"%1 е непълен: краят му липсва, последният отговор може да е отрязан."_s.arg(fileName);
    return answers;
}

TaskFile parseTaskFile(const QByteArray& bytes, const QString& fileName, QStringList& problems)
{
    TaskFile file;
    file.fileName = fileName;
    file.size = bytes.size();
    if (bytes.contains('\0')) {
        problems << u"%1 е повреден: съдържа нулеви байтове."_s.arg(fileName);
        return file;
    }
    file.text = platform::cp1251::decode(bytes);
    file.answer = file.text;
    if (file.text.startsWith(ConditionHeading + u"\r\n"_s)) {
        file.withCondition = true;
        const QString marker = u"\r\n"_s + AnswerHeading + u"\r\n"_s;
        const qsizetype at = file.text.lastIndexOf(marker);
        if (at < 0) {
            problems << u"%1 е непълен: има условие, но няма „%2“."_s.arg(fileName, AnswerHeading);
            file.answer.clear();
        } else {
            file.answer = file.text.mid(at + marker.size());
        }
    }
    if (file.answer.startsWith(u' '))
        file.answer.remove(0, 1);  // the stored blank of an unanswered field, as in the record
    return file;
}

ClassAnswers readClass(const QString& folder, const LessonFiles& lesson)
{
    ClassAnswers out;
    out.folder = folder;
    out.tasks = lesson.tasks;
    const QDir dir(folder);
    if (!dir.exists()) {
        out.problems << u"Папката %1 не съществува."_s.arg(QDir::toNativeSeparators(folder));
        return out;
    }
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Readable);
    QCollator collator(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });

    const QRegularExpression taskFile(u"^%1_([0-9]{2})\\.TXT$"_s.arg(QRegularExpression::escape(lesson.identifier)),
                                      QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : std::as_const(names)) {
        Student student;
        student.name = name;
        const QDir studentDir(dir.filePath(name));
        const QString shownFolder = name + u'/';

        QStringList records;
        for (const QString& recordName : lesson.recordNames) {
            if (!recordName.isEmpty() && QFileInfo::exists(studentDir.filePath(recordName)))
                records << recordName;
        }
        if (!records.isEmpty()) {
            student.recordFile = records.first();
            student.recordModified = QFileInfo(studentDir.filePath(records.first())).lastModified();
            if (const auto bytes = readSmallFile(studentDir.filePath(records.first()), shownFolder + records.first(),
                                                 student.problems)) {
                student.answers = parseRecord(*bytes, shownFolder + records.first(), lesson.tasks, student.problems);
            }
            for (qsizetype i = 1; i < records.size(); ++i)
                student.problems << u"%1 не е прочетен: взет е %2."_s.arg(shownFolder + records.at(i), records.first());
        }

        const QStringList files = studentDir.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
        for (const QString& fileName : files) {
            const auto match = taskFile.match(fileName);
            if (!match.hasMatch())
                continue;
            const int task = match.captured(1).toInt();
            if (task < 1 || task > lesson.tasks) {
                student.problems << u"%1 е за задача %2, каквато урокът няма."_s.arg(shownFolder + fileName).arg(task);
                continue;
            }
            if (const auto bytes =
                    readSmallFile(studentDir.filePath(fileName), shownFolder + fileName, student.problems)) {
                TaskFile file = parseTaskFile(*bytes, shownFolder + fileName, student.problems);
                file.modified = QFileInfo(studentDir.filePath(fileName)).lastModified();
                student.files[task] << file;
            }
        }
        if (student.recordFile.isEmpty() && student.files.isEmpty())
            student.problems << u"В %1 няма нито запис на отговорите, нито записани задачи."_s.arg(shownFolder);
        else if (student.recordFile.isEmpty())
            student.problems << u"В %1 няма запис на отговорите (%2): урокът го пише, когато ученикът излезе от "
                                u"него."_s.arg(shownFolder, lesson.recordNames.value(0));
        out.students << student;
    }
    if (out.students.isEmpty())
        out.problems << u"В %1 няма папки на ученици."_s.arg(QDir::toNativeSeparators(folder));
    return out;
}

QString cellSummary(const Student& student, int task)
{
    QStringList parts;
    if (student.answers.contains(task))
        parts << u"%1 зн."_s.arg(student.answers.value(task).size());
    if (student.files.contains(task))
        parts << u"файл"_s;
    return parts.join(u" + "_s);
}

QString cellText(const Student& student, int task)
{
    QStringList parts;
    if (student.answers.contains(task)) {
        parts << u"Отговор от записа (%1):"_s.arg(student.recordFile);
        parts << QString(student.answers.value(task)).replace(u"\r\n"_s, u"\n"_s);
    } else if (!student.recordFile.isEmpty()) {
        parts << u"В записа %1 няма отговор на тази задача."_s.arg(student.recordFile);
    } else {
        parts << u"Няма запис на отговорите."_s;
    }
    for (const TaskFile& file : student.files.value(task)) {
        parts << QString();
        parts << u"Файл %1 (%2 байта, %3):"_s.arg(file.fileName)
                     .arg(file.size)
                     .arg(file.withCondition ? u"условие и решение"_s : u"само текст"_s);
        parts << QString(file.text).replace(u"\r\n"_s, u"\n"_s);
    }
    return parts.join(u'\n');
}

QString csvField(const QString& field)
{
    // What a spreadsheet would take for a formula: the usual guidance is a leading apostrophe
    // inside quotes, which every spreadsheet shows as the text itself.
    static const QString formulaStarts = u"=+-@\t\r"_s;
    if (!field.isEmpty() && formulaStarts.contains(field.front()))
        return u"\"'"_s + QString(field).replace(u"\""_s, u"\"\""_s) + u'"';
    if (!field.contains(CsvSeparator) && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    return u'"' + QString(field).replace(u"\""_s, u"\"\""_s) + u'"';
}

QByteArray toCsv(const ClassAnswers& answers, const CheckCells& checked)
{
    QStringList rows;
    QStringList header{u"Ученик"_s, u"Бележки"_s};
    for (int t = 1; t <= answers.tasks; ++t) {
        header << u"Задача %1"_s.arg(t);
        if (!checked.isEmpty())
            header << u"Проверка %1"_s.arg(t);
    }
    rows << header.join(CsvSeparator);
    for (const Student& student : answers.students) {
        QStringList row{csvField(student.name), csvField(student.problems.join(u' '))};
        const QMap<int, CheckCell> cells = checked.value(student.name);
        for (int t = 1; t <= answers.tasks; ++t) {
            row << csvField(cellSummary(student, t));
            if (!checked.isEmpty())
                row << csvField(cells.value(t).text);
        }
        rows << row.join(CsvSeparator);
    }
    return QByteArray("\xEF\xBB\xBF") + (rows.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
}

QString toneColour(CheckCell::Tone tone)
{
    switch (tone) {
    case CheckCell::Tone::Accepted:
        return u"#c8f0c8"_s;
    case CheckCell::Tone::Partial:
        return u"#fff0b0"_s;
    case CheckCell::Tone::Failed:
        return u"#f8c8c8"_s;
    case CheckCell::Tone::None:
        break;
    }
    return u"#e6e6e6"_s;
}

QString toHtml(const ClassAnswers& answers, const QString& title, const CheckCells& checked)
{
    // Colour and a word both: a grey print still tells the cells apart by their text.
    const auto toneClass = [](CheckCell::Tone tone) {
        switch (tone) {
        case CheckCell::Tone::Accepted:
            return u"ok"_s;
        case CheckCell::Tone::Partial:
            return u"part"_s;
        case CheckCell::Tone::Failed:
            return u"bad"_s;
        case CheckCell::Tone::None:
            break;
        }
        return u"none"_s;
    };
    auto esc = [](const QString& text) { return text.toHtmlEscaped(); };
    QString html;
    html += u"<!DOCTYPE html>\n<html lang=\"bg\">\n<head>\n<meta charset=\"utf-8\">\n"_s;
    html += u"<title>%1</title>\n"_s.arg(esc(title));
    html += u"<style>\nbody{font-family:sans-serif;font-size:11pt}\ntable{border-collapse:collapse}\n"
            u"th,td{border:1px solid #444;padding:2px "
            u"6px;text-align:center}\nth:first-child,td:first-child{text-align:left}\n"
            u"pre{white-space:pre-wrap;border:1px solid #aaa;padding:4px}\n.note{color:#a00}\n"
            u"section{page-break-inside:avoid}\n"
            u".ok{background:%1}\n.part{background:%2}\n.bad{background:%3;font-weight:bold}\n"
            u".none{color:#555}\n</style>\n</head>\n<body>\n"_s.arg(toneColour(CheckCell::Tone::Accepted),
                                                                    toneColour(CheckCell::Tone::Partial),
                                                                    toneColour(CheckCell::Tone::Failed));
    html += u"<h1>%1</h1>\n<p>%2</p>\n"_s.arg(esc(title), esc(QDir::toNativeSeparators(answers.folder)));
    for (const QString& problem : answers.problems)
        html += u"<p class=\"note\">%1</p>\n"_s.arg(esc(problem));
    html += u"<table>\n<tr><th>Ученик</th><th>Бележки</th>"_s;
    for (int t = 1; t <= answers.tasks; ++t)
        html += u"<th>%1</th>"_s.arg(t);
    html += u"</tr>\n"_s;
    for (const Student& student : answers.students) {
        html += u"<tr><td>%1</td><td class=\"note\">%2</td>"_s.arg(esc(student.name), esc(student.problems.join(u' ')));
        const QMap<int, CheckCell> cells = checked.value(student.name);
        for (int t = 1; t <= answers.tasks; ++t) {
            if (const auto cell = cells.constFind(t); cell != cells.constEnd())
                html += u"<td class=\"%1\">%2<br>%3</td>"_s.arg(toneClass(cell->tone), esc(cellSummary(student, t)),
                                                                esc(cell->text));
            else
                html += u"<td>%1</td>"_s.arg(esc(cellSummary(student, t)));
        }
        html += u"</tr>\n"_s;
    }
    html += u"</table>\n"_s;
    for (const Student& student : answers.students) {
        const QMap<int, CheckCell> cells = checked.value(student.name);
        html += u"<section>\n<h2>%1</h2>\n"_s.arg(esc(student.name));
        for (const QString& problem : student.problems)
            html += u"<p class=\"note\">%1</p>\n"_s.arg(esc(problem));
        for (int t = 1; t <= answers.tasks; ++t) {
            if (!student.answers.contains(t) && !student.files.contains(t))
                continue;
            html += u"<h3>Задача %1</h3>\n<pre>%2</pre>\n"_s.arg(QString::number(t), esc(cellText(student, t)));
            if (const auto cell = cells.constFind(t); cell != cells.constEnd())
                html += u"<p class=\"%1\">Проверка: %2</p>\n<pre>%3</pre>\n"_s.arg(toneClass(cell->tone),
                                                                                   esc(cell->text), esc(cell->detail));
        }
        html += u"</section>\n"_s;
    }
    html += u"</body>\n</html>\n"_s;
    return html;
}

}  // namespace setup
