#pragma once

#include "check/CheckTypes.h"

#include <QJsonObject>

#include <optional>

namespace check {

// The report as `lesson-check --json` prints it: compiler, sandbox, compile (ok, diagnostics),
// cases (shown, verdict, signal?, exit_code?, line?, expected?, received?), and "problem" when
// the check could not be done.
QJsonObject reportToJson(const Report& report);

// The whole report, the cases' inputs and outputs included, for keeping it (a cache of results)
// and reading it back with reportFromStoredJson.
QJsonObject reportToStoredJson(const Report& report);
std::optional<Report> reportFromStoredJson(const QJsonObject& object);

}  // namespace check
