// The class view on a class of 40 students with 20 tasks each: every student has an answers
// record with all 20 answers and a saved file per task. Prints the median time to read the
// class and to fill the table, and the CSV export, over several runs:
//     class_view [RUNS]
// The goal is well under a second for the whole opening.

#include "setupui/SetupWindow.h"

#include "platform/Windows1251.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

void put(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(platform::cp1251::encode(text).bytes);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    QTemporaryDir dir;
    const setup::LessonFiles lesson = setup::lessonFilesOf(package::LessonPackage::shipped());
    for (int s = 1; s <= 40; ++s) {
        const QString folder = dir.filePath(u"Ученик %1"_s.arg(s, 2, 10, QChar(u'0')));
        QDir().mkpath(folder);
        QString record = u"Има въведен текст по следните задачи:\r\n"_s;
        for (int t = 1; t <= lesson.tasks; ++t) {
            QString answer;
            for (int line = 0; line < 30; ++line)
                answer += u"    резултат = функция(%1, %2); // ред %3\r\n"_s.arg(s).arg(t).arg(line);
            record += u"Задача  %1\r\n"_s.arg(t) + answer;
            put(folder + u"/%1_%2.TXT"_s.arg(lesson.identifier).arg(t, 2, 10, QChar(u'0')),
                u"Условие на задачата:\r\n\r\nУсловие.\r\n\r\nПредставено решение:\r\n"_s + answer);
        }
        put(folder + u'/' + lesson.recordNames.first(), record);
    }

    setupui::SetupWindow window(dir.path());
    std::vector<double> reading, opening, csv;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const setup::ClassAnswers answers = setup::readClass(dir.path(), lesson);
        reading.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (answers.students.size() != 40)
            qFatal("read %lld students", static_cast<long long>(answers.students.size()));
        timer.restart();
        window.openClass(dir.path());
        opening.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        const QByteArray bytes = setup::toCsv(answers);
        csv.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (bytes.isEmpty())
            qFatal("empty CSV");
    }
    std::printf("class of 40 x 20, %d runs, median ms: read %.1f, open in the window (read + table) %.1f, CSV %.1f\n",
                runs, median(reading), median(opening), median(csv));
    std::printf("goal: open in the window well under 1000 ms: %s\n", median(opening) < 1000 ? "met" : "NOT MET");
    return median(opening) < 1000 ? 0 : 1;
}
