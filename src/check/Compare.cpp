#include "check/Compare.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace check {
namespace {

QStringList normalisedLines(const QString& text)
{
    QString plain = text;
    plain.remove(u'\r');
    QStringList lines = plain.split(u'\n');
    for (QString& line : lines) {
        qsizetype end = line.size();
        while (end > 0 && (line.at(end - 1) == u' ' || line.at(end - 1) == u'\t'))
            --end;
        line.truncate(end);
    }
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<double> number(const QString& word)
{
    bool ok = false;
    const double value = word.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool closeEnough(const QString& expected, const QString& received, double tolerance)
{
    const QStringList want = expected.split(u' ');
    const QStringList got = received.split(u' ');
    if (want.size() != got.size())
        return false;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want.at(i) == got.at(i))
            continue;
        const std::optional<double> a = number(want.at(i));
        const std::optional<double> b = number(got.at(i));
        if (!a || !b)
            return false;
        if (std::abs(*a - *b) > tolerance * std::max(1.0, std::abs(*a)))
            return false;
    }
    return true;
}

}  // namespace

Comparison compareOutputs(const QString& expected, const QString& received, std::optional<double> tolerance)
{
    const QStringList want = normalisedLines(expected);
    const QStringList got = normalisedLines(received);
    const qsizetype count = std::max(want.size(), got.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString a = i < want.size() ? want.at(i) : QString();
        const QString b = i < got.size() ? got.at(i) : QString();
        const bool missing = i >= want.size() || i >= got.size();
        if (!missing && (a == b || (tolerance && closeEnough(a, b, *tolerance))))
            continue;
        return {false, static_cast<int>(i + 1), a, b};
    }
    return {};
}

}  // namespace check
