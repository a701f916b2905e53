#pragma once

#include "check/CheckTypes.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace check {

// The cases the lesson keeps for task `task` (compiled in from content/checks/NN.json), the
// statement's example first; empty for a task without cases or an unknown task.
QList<Case> taskCases(int task);

// Reads a JSON list of {"input", "output", "shown"?, "tolerance"?}. Nothing, with `error` set,
// when the text is not such a list.
std::optional<QList<Case>> parseCases(const QByteArray& json, QString* error = nullptr);

}  // namespace check
