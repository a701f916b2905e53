#pragma once

#include "check/CheckTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace check {

// The messages of GCC run with -fdiagnostics-format=json about the file named `sourceName`
// (its file name is enough). A message located in a library header takes the position of the
// student's line that led there. Text that is not JSON (the linker's) becomes messages without
// a line. Each message gets its explanation (explainDiagnostic). With the program's `source`, a
// missing ";" reported at the start of the next line is moved to the end of the line that lacks it.
QList<Diagnostic> parseGccDiagnostics(const QByteArray& output, const QString& sourceName, const QString& source = {});

// The same from clang's plain text ("file:line:col: error: message").
QList<Diagnostic> parseClangDiagnostics(const QByteArray& output, const QString& sourceName,
                                        const QString& source = {});

// A plain Bulgarian explanation of a compiler message (GCC's or clang's, in the C locale); `notes`
// are the notes that came with it (they name a missing header, for example). Empty when the
// message is not one of those beginners meet.
QString explainDiagnostic(const QString& message, const QStringList& notes = {});

}  // namespace check
