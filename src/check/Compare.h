#pragma once

#include <QString>

#include <optional>

namespace check {

// Where a program's output first differs from the expected one.
struct Comparison {
    bool equal = true;
    int line = 0;  // 1-based line of the first difference; 0 when equal
    QString expected;
    QString received;
};

// Compares line by line. Ignored: spaces and tabs at the end of a line, CR, empty lines at the
// end. Counted: letter case and spaces inside a line. With a tolerance, a line also matches when
// its blank-separated words are the same except for numbers that differ by at most the tolerance
// (absolute, or relative to the expected number when that is larger than 1).
Comparison compareOutputs(const QString& expected, const QString& received,
                          std::optional<double> tolerance = std::nullopt);

}  // namespace check
