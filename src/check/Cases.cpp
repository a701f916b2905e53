#include "check/Cases.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace check {

QList<Case> taskCases(int task)
{
    if (task < 1 || task > 99)
        return {};
    QFile file(u":/lesson/checks/%1.json"_s.arg(task, 2, 10, QChar(u'0')));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseCases(file.readAll()).value_or(QList<Case>{});
}

std::optional<QList<Case>> parseCases(const QByteArray& json, QString* error)
{
    const auto fail = [error](const QString& why) -> std::optional<QList<Case>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(parseError.errorString());
    if (!document.isArray())
        return fail(u"not a list of cases"_s);
    QList<Case> cases;
    const QJsonArray array = document.array();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject object = array.at(i).toObject();
        const QJsonValue input = object.value(u"input"_s);
        const QJsonValue output = object.value(u"output"_s);
        const QJsonValue shown = object.value(u"shown"_s);
        const QJsonValue tolerance = object.value(u"tolerance"_s);
        if (!input.isString() || !output.isString())
            return fail(u"case %1: \"input\" and \"output\" must be texts"_s.arg(i + 1));
        if (!shown.isUndefined() && !shown.isBool())
            return fail(u"case %1: \"shown\" must be true or false"_s.arg(i + 1));
        if (!tolerance.isUndefined() && (!tolerance.isDouble() || tolerance.toDouble() < 0))
            return fail(u"case %1: \"tolerance\" must be a number not below 0"_s.arg(i + 1));
        Case c{input.toString(), output.toString(), shown.toBool(false), std::nullopt};
        if (tolerance.isDouble())
            c.tolerance = tolerance.toDouble();
        cases.append(c);
    }
    return cases;
}

}  // namespace check
