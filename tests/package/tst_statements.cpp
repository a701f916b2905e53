#include "package/LessonPackage.h"
#include "platform/Numbers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

using namespace package;
using namespace Qt::StringLiterals;

// The statements of the lesson's tasks are read by pupils and by the check that runs their
// programs: each names the bounds of its input and the exact form of its output, and its example
// is the first case of the task's checks file, the one case the check shows to the pupil.
namespace {

constexpr int kLessonTasks = 20;

const QString kExample = u"Пример:"_s;
const QString kOutput = u"Изход:"_s;
const QString kInput = u"Входни данни:"_s;
const QString kResult = u"Изходни данни:"_s;
// Every statement promises that the input keeps its bounds, so a program need not guard them.
const QString kWithinBounds = u"Входът винаги отговаря на тези условия."_s;

// The condition lines of a task: from its first condition line up to its first solution line.
QStringList conditionLines(const LessonPackage& package, int task)
{
    const QStringList& lines = package.list(holder::Uslowie_L, task);
    const auto from = static_cast<qsizetype>(platform::readNumber(package.item(holder::Redowe_L, 1, task)));
    const auto to = static_cast<qsizetype>(platform::readNumber(package.item(holder::Redowe_L, 2, task)));
    return lines.mid(from, std::min(to, lines.size()) - from);
}

// The lines that begin with `prefix`.
QStringList linesStartingWith(const QStringList& lines, const QString& prefix)
{
    QStringList found;
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            found << line;
    }
    return found;
}

QString fieldOf(const QString& line, const QString& prefix)
{
    return line.sliced(prefix.size()).trimmed();
}

}  // namespace

class TestStatements : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void statementNamesBoundsAndOutput_data();
    void statementNamesBoundsAndOutput();
    void checksBeginWithTheExample_data();
    void checksBeginWithTheExample();

private:
    void addTasks();

    LessonPackage m_package;
};

void TestStatements::initTestCase()
{
    m_package = LessonPackage::shipped();
}

void TestStatements::addTasks()
{
    QTest::addColumn<int>("task");
    for (int t = 1; t <= kLessonTasks; ++t)
        QTest::addRow("task %d", t) << t;
}

void TestStatements::statementNamesBoundsAndOutput_data()
{
    addTasks();
}

// One line for the input with its bounds and the promise that they hold, one for the output,
// each worded the same way in every statement. Task 2 keeps the words of the lesson's first
// edition (a digit in, its name out), which the package's own test pins line by line.
void TestStatements::statementNamesBoundsAndOutput()
{
    QFETCH(int, task);
    if (task == 2)
        QSKIP("task 2's condition is the lesson's fixed first-edition text");
    const QStringList lines = conditionLines(m_package, task);
    const QStringList inputs = linesStartingWith(lines, kInput);
    const QStringList results = linesStartingWith(lines, kResult);
    QCOMPARE(inputs.size(), 1);
    QCOMPARE(results.size(), 1);

    const QString& input = inputs.first();
    // A bound is a number: "1 <= n <= 1000", "от 1 до 100 цифри", "2 или 3".
    static const QRegularExpression number(u"\\d"_s);
    QVERIFY2(number.match(input).hasMatch(), qPrintable(input));
    QVERIFY2(input.endsWith(kWithinBounds), qPrintable(input));

    const QString& result = results.first();
    QVERIFY2(fieldOf(result, kResult).startsWith(u"един ред"_s), qPrintable(result));

    // Bounds and output come before the example, which closes the statement.
    const qsizetype example = lines.indexOf(linesStartingWith(lines, kExample).value(0));
    QVERIFY(example > lines.indexOf(input));
    QVERIFY(example > lines.indexOf(result));
}

void TestStatements::checksBeginWithTheExample_data()
{
    addTasks();
}

void TestStatements::checksBeginWithTheExample()
{
    QFETCH(int, task);
    const QStringList lines = conditionLines(m_package, task);
    const QStringList examples = linesStartingWith(lines, kExample);
    const QStringList outputs = linesStartingWith(lines, kOutput);
    QCOMPARE(examples.size(), 1);
    QCOMPARE(outputs.size(), 1);

    QFile file(QStringLiteral(LESSON_CHECKS_DIR "/%1.json").arg(task, 2, 10, QChar(u'0')));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QVERIFY(document.isArray());
    const QJsonArray cases = document.array();
    QVERIFY(!cases.isEmpty());

    for (qsizetype i = 0; i < cases.size(); ++i) {
        QVERIFY(cases.at(i).isObject());
        const QJsonObject object = cases.at(i).toObject();
        QVERIFY2(object.value(u"input"_s).isString() && object.value(u"output"_s).isString(),
                 qPrintable(u"case %1 lacks its input or output"_s.arg(i)));
        // Only the first case is shown to the pupil; the rest stay hidden.
        const QJsonValue shown = object.value(u"shown"_s);
        QVERIFY2(shown.isUndefined() || shown.isBool(),
                 qPrintable(u"case %1: \"shown\" is not true or false"_s.arg(i)));
        QCOMPARE(shown.toBool(), i == 0);
        // A tolerance is for real numbers only, and no statement of this lesson prints one.
        QVERIFY2(!object.contains(u"tolerance"_s), qPrintable(u"case %1 has a tolerance"_s.arg(i)));
    }

    const QJsonObject first = cases.at(0).toObject();
    QCOMPARE(first.value(u"input"_s).toString(), fieldOf(examples.first(), kExample));
    QCOMPARE(first.value(u"output"_s).toString(), fieldOf(outputs.first(), kOutput));
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
