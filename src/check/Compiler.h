#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace check {

// A C++ compiler found on this computer.
struct CompilerInfo {
    QString path;     // "/usr/bin/g++"
    QString name;     // "g++" or "clang++"
    QString version;  // "12.2.0"
    bool isGcc() const { return name == QStringLiteral("g++"); }
};

// g++, then clang++, on the PATH; LESSON_CHECK_COMPILER names another one (a path) or "none".
// Looked up once per process.
std::optional<CompilerInfo> findCompiler();

// The sentence a student or teacher reads when there is none, with how to get one.
QString noCompilerSentence();

// The options every program is compiled with (a precompiled header must be built with the same).
QStringList compileFlags(const CompilerInfo& compiler);

// A hex key naming what a compilation depends on: compiler, version, flags and `extra` (the
// source for a compiled program; the header's text for a precompiled header).
QString compileKey(const CompilerInfo& compiler, const QByteArray& extra);

// Whether `source` includes <iostream>, so that the precompiled header may stand in for it
// without making names visible that the program did not ask for.
bool wantsPrecompiledHeader(const QString& source);

// The text of the precompiled header.
QByteArray precompiledHeaderText();

}  // namespace check
