#include "check/Compiler.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace check {
namespace {

std::optional<CompilerInfo> probe(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(path, {u"-dumpfullversion"_s, u"-dumpversion"_s});
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    QProcess kind;
    kind.start(path, {u"--version"_s});
    kind.waitForFinished(10'000);
    const bool clang = QString::fromUtf8(kind.readAllStandardOutput()).contains(u"clang"_s);
    return CompilerInfo{path, clang ? u"clang++"_s : u"g++"_s,
                        QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
}

}  // namespace

std::optional<CompilerInfo> findCompiler()
{
    static const std::optional<CompilerInfo> found = []() -> std::optional<CompilerInfo> {
        const QString wanted = qEnvironmentVariable("LESSON_CHECK_COMPILER");
        if (wanted == u"none"_s)
            return std::nullopt;
        if (!wanted.isEmpty())
            return probe(QStandardPaths::findExecutable(wanted));
        for (const QString& name : {u"g++"_s, u"clang++"_s}) {
            if (auto compiler = probe(QStandardPaths::findExecutable(name)))
                return compiler;
        }
        return std::nullopt;
    }();
    return found;
}

QString noCompilerSentence()
{
    return u"На този компютър няма компилатор за C++, затова програмата не може да бъде проверена; "
           u"инсталирайте пакета g++ (например с „sudo apt install g++“)."_s;
}

QStringList compileFlags(const CompilerInfo& compiler)
{
    QStringList flags{u"-std=gnu++20"_s, u"-O0"_s, u"-Wall"_s, u"-Wextra"_s, u"-pipe"_s};
    if (compiler.isGcc())
        flags << u"-fdiagnostics-format=json"_s;
    // binutils' gold links a small program in about half the time of the default linker.
    static const bool gold = !QStandardPaths::findExecutable(u"ld.gold"_s).isEmpty();
    if (gold)
        flags << u"-fuse-ld=gold"_s;
    else
        flags << u"-fno-color-diagnostics"_s << u"-fno-caret-diagnostics"_s;
    return flags;
}

QString compileKey(const CompilerInfo& compiler, const QByteArray& extra)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(compiler.path.toUtf8() + '\0' + compiler.version.toUtf8() + '\0');
    hash.addData(compileFlags(compiler).join(u'\x1f').toUtf8() + '\0');
    hash.addData(extra);
    return QString::fromLatin1(hash.result().toHex().left(32));
}

bool wantsPrecompiledHeader(const QString& source)
{
    static const QRegularExpression include(u"^\\s*#\\s*include\\s*<iostream>"_s, QRegularExpression::MultilineOption);
    return include.match(source).hasMatch();
}

QByteArray precompiledHeaderText()
{
    return "#include <iostream>\n";
}

}  // namespace check
