#include "setup/ClassAnswers.h"

#include "package/LessonPackage.h"
#include "platform/Windows1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Record = u"otgovori.funkcii@example.org"_s;

// A file as the player writes it: Windows-1251, CR LF.
QByteArray cp1251(const QString& text)
{
    const auto encoded = platform::cp1251::encode(text);
    Q_ASSERT(encoded.ok());
    return encoded.bytes;
}

bool put(const QDir& dir, const QString& path, const QByteArray& bytes)
{
    dir.mkpath(QFileInfo(dir.filePath(path)).path());
    QFile file(dir.filePath(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString cells(const QStringList& filled, int tasks = 20)
{
    // "3=12 зн." style pairs into a row of `tasks` cells.
    QStringList row(tasks);
    for (const QString& pair : filled) {
        const qsizetype eq = pair.indexOf(u'=');
        row[pair.left(eq).toInt() - 1] = pair.mid(eq + 1);
    }
    return row.join(u';');
}

}  // namespace

class TestClassAnswers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void classFolderGivesTheExpectedTableAndCsv();
    void recordParsing_data();
    void recordParsing();
    void taskFileKinds();
    void htmlIsEscapedAndPrintable();

private:
    QTemporaryDir m_dir;
    setup::LessonFiles m_lesson;
};

void TestClassAnswers::initTestCase()
{
    m_lesson = setup::lessonFilesOf(package::LessonPackage::shipped());
    QCOMPARE(m_lesson.identifier, u"FUNC96"_s);
    QCOMPARE(m_lesson.recordNames.first(), Record);
    QCOMPARE(m_lesson.tasks, 20);

    const QDir dir(m_dir.path());
    // Complete: a record with two answers (one of several lines) and the file of one task.
    QVERIFY(put(dir, u"Иван; Петров/"_s + Record,
                cp1251(u"Има въведен текст по следните задачи:\r\nЗадача  2\r\nreturn a > b;\r\n"
                       u"Задача  7\r\nint f(int n)\r\n{\r\n    return n * n;\r\n}\r\n"_s)));
    QVERIFY(put(dir, u"Иван; Петров/FUNC96_07.TXT"_s,
                cp1251(u"Условие на задачата:\r\n\r\nДа се състави функция.\r\n\r\nПредставено решение:\r\n"
                       u"int f(int n)\r\n{\r\n    return n * n;\r\n}"_s)));
    // A record cut short while it was written.
    QVERIFY(put(dir, u"Георги/"_s + Record,
                cp1251(u"Има въведен текст по следните задачи:\r\nЗадача  4\r\nfor (int i = 0;"_s)));
    // Only task files: an answer alone, and a file for a task the lesson lacks.
    QVERIFY(put(dir, u"Елена/FUNC96_03.TXT"_s, cp1251(u"cout << max(a, b);"_s)));
    QVERIFY(put(dir, u"Елена/FUNC96_25.TXT"_s, cp1251(u"x"_s)));
    // Empty.
    QVERIFY(dir.mkpath(u"Димитър"_s));
    // Foreign: a file under the record's name that the lesson never wrote, and a damaged file.
    QVERIFY(put(dir, u"Петя/"_s + Record, QByteArray("PK\x03\x04 archive")));
    QVERIFY(put(dir, u"Петя/FUNC96_01.TXT"_s, QByteArray("abc\0def", 7)));
    // A file in the class folder itself is not a student.
    QVERIFY(put(dir, u"бележки.txt"_s, "x"));
}

void TestClassAnswers::classFolderGivesTheExpectedTableAndCsv()
{
    const setup::ClassAnswers answers = setup::readClass(m_dir.path(), m_lesson);
    QCOMPARE(answers.problems, QStringList());
    QStringList names;
    for (const auto& s : answers.students)
        names << s.name;
    QCOMPARE(names, (QStringList{u"Георги"_s, u"Димитър"_s, u"Елена"_s, u"Иван; Петров"_s, u"Петя"_s}));

    const setup::Student& ivan = answers.students.at(3);
    QCOMPARE(ivan.answers.keys(), (QList<int>{2, 7}));
    QCOMPARE(ivan.answers.value(7), u"int f(int n)\r\n{\r\n    return n * n;\r\n}"_s);
    QCOMPARE(ivan.files.value(7).size(), 1);
    QVERIFY(ivan.files.value(7).first().withCondition);
    QCOMPARE(ivan.files.value(7).first().answer, ivan.answers.value(7));
    QCOMPARE(ivan.problems, QStringList());
    QCOMPARE(setup::cellSummary(ivan, 7), u"37 зн. + файл"_s);  // line ends count as in the file
    QVERIFY(setup::cellText(ivan, 7).contains(u"Файл Иван; Петров/FUNC96_07.TXT (109 байта, условие и решение):"_s));

    const QByteArray expected =
        "\xEF\xBB\xBF"
        + (u"Ученик;Бележки;"_s +
           [] {
               QStringList h;
               for (int t = 1; t <= 20; ++t)
                   h << u"Задача %1"_s.arg(t);
               return h.join(u';');
           }()
           + u"\r\n"_s
           // Commas are the decimal mark of a Bulgarian spreadsheet: they need no quotes.
           + u"Георги;Георги/otgovori.funkcii@example.org е непълен: краят му липсва, последният отговор може да е отрязан.;"_s
           + cells({u"4=15 зн."_s}) + u"\r\n"_s
           + u"Димитър;В Димитър/ няма нито запис на отговорите, нито записани задачи.;"_s + cells({}) + u"\r\n"_s
           + u"Елена;Елена/FUNC96_25.TXT е за задача 25, каквато урокът няма. В Елена/ няма запис на отговорите "
             u"(otgovori.funkcii@example.org): урокът го пише, когато ученикът излезе от него.;"_s
           + cells({u"3=файл"_s}) + u"\r\n"_s + u"\"Иван; Петров\";;"_s + cells({u"2=13 зн."_s, u"7=37 зн. + файл"_s})
           + u"\r\n"_s
           + u"Петя;Петя/otgovori.funkcii@example.org не е запис на отговори от урока (първият му ред е друг). "
             u"Петя/FUNC96_01.TXT е повреден: съдържа нулеви байтове.;"_s
           + cells({u"1=файл"_s}) + u"\r\n"_s)
              .toUtf8();
    const QByteArray csv = setup::toCsv(answers);
    if (csv != expected) {
        qWarning("got:\n%s", csv.constData());
        qWarning("expected:\n%s", expected.constData());
    }
    QCOMPARE(csv, expected);
}

void TestClassAnswers::recordParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("tasks");
    QTest::addColumn<QString>("lastAnswer");
    QTest::addColumn<QString>("problem");  // empty: none
    const QString head = u"Има въведен текст по следните задачи:\r\n"_s;
    QTest::newRow("only the first line") << head << QList<int>{} << QString() << QString();
    QTest::newRow("an answer quoting a task heading") << head + u"Задача  3\r\nвиж\r\nЗадача  1\r\nкрай\r\n"_s
                                                      << QList<int>{3} << u"виж\r\nЗадача  1\r\nкрай"_s << QString();
    QTest::newRow("a task past the lesson is text") << head + u"Задача  20\r\nаааааа\r\nЗадача  21\r\n"_s
                                                    << QList<int>{20} << u"аааааа\r\nЗадача  21"_s << QString();
    QTest::newRow("text before any task") << head + u"нещо\r\nЗадача  2\r\nбббббб\r\n"_s << QList<int>{2} << u"бббббб"_s
                                          << u"е повреден: след първия ред има текст без номер на задача"_s;
    QTest::newRow("line ends of another system") << u"Има въведен текст по следните задачи:\nЗадача  2\n"_s
                                                 << QList<int>{} << QString() << u"не е запис на отговори от урока"_s;
    // The answer field starts with the blank stored for "no answer"; only that one blank goes.
    QTest::newRow("the stored leading blank")
        << head + u"Задача  5\r\n  отстъп\r\n"_s << QList<int>{5} << u" отстъп"_s << QString();
    QTest::newRow("empty file") << QString() << QList<int>{} << QString() << u"не е запис на отговори от урока"_s;
}

void TestClassAnswers::recordParsing()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, tasks);
    QFETCH(QString, lastAnswer);
    QFETCH(QString, problem);
    QStringList problems;
    const QMap<int, QString> answers = setup::parseRecord(cp1251(text), u"r"_s, 20, problems);
    QCOMPARE(answers.keys(), tasks);
    if (!tasks.isEmpty())
        QCOMPARE(answers.last(), lastAnswer);
    if (problem.isEmpty()) {
        QCOMPARE(problems, QStringList());
    } else {
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
    }
}

void TestClassAnswers::taskFileKinds()
{
    QStringList problems;
    const setup::TaskFile alone = setup::parseTaskFile(cp1251(u"ред 1\r\nред 2"_s), u"a"_s, problems);
    QVERIFY(!alone.withCondition);
    QCOMPARE(alone.answer, u"ред 1\r\nред 2"_s);
    // Saved with an empty answer field: the file ends with the heading's line end.
    const setup::TaskFile empty = setup::parseTaskFile(
        cp1251(u"Условие на задачата:\r\n\r\nУсловие.\r\n\r\nПредставено решение:\r\n"_s), u"b"_s, problems);
    QVERIFY(empty.withCondition);
    QCOMPARE(empty.answer, QString());
    QCOMPARE(problems, QStringList());
    const setup::TaskFile cut = setup::parseTaskFile(cp1251(u"Условие на задачата:\r\n\r\nУсло"_s), u"c"_s, problems);
    QCOMPARE(problems, QStringList{u"c е непълен: има условие, но няма „Представено решение:“."_s});
    QCOMPARE(cut.answer, QString());
}

void TestClassAnswers::htmlIsEscapedAndPrintable()
{
    QTemporaryDir dir;
    QVERIFY(put(QDir(dir.path()), u"<Ани & Боби>/"_s + Record,
                cp1251(u"Има въведен текст по следните задачи:\r\nЗадача  1\r\nif (a < b && c) {}\r\n"_s)));
    const setup::ClassAnswers answers = setup::readClass(dir.path(), m_lesson);
    const QString html = setup::toHtml(answers, u"Клас 9б"_s);
    QVERIFY(html.startsWith(u"<!DOCTYPE html>"_s));
    QVERIFY(html.contains(u"<meta charset=\"utf-8\">"_s));
    QVERIFY(html.contains(u"<td>&lt;Ани &amp; Боби&gt;</td><td class=\"note\"></td><td>18 зн.</td>"_s));
    // A damaged record is named on the student's row of the table, not only below it.
    QVERIFY(
        put(QDir(dir.path()), u"Вяра/"_s + Record, cp1251(u"Има въведен текст по следните задачи:\r\nЗадача  1"_s)));
    const QString cut = setup::toHtml(setup::readClass(dir.path(), m_lesson), u"Клас 9б"_s);
    QVERIFY2(cut.contains(u"<tr><td>Вяра</td><td class=\"note\">Вяра/otgovori.funkcii@example.org е непълен"_s),
             qPrintable(cut));
    QVERIFY(html.contains(u"if (a &lt; b &amp;&amp; c) {}"_s));
    QVERIFY(!html.contains(u"<Ани"_s));
}

QTEST_GUILESS_MAIN(TestClassAnswers)
#include "tst_classanswers.moc"
