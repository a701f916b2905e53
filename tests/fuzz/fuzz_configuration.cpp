// The lesson's startup with the fuzzer's input as its configuration file. Whatever the bytes,
// startup must finish with the lesson in one of the states a file can leave it in; a broken
// rule aborts, so the fuzzer keeps the input.

#include "support/ConfigBuilder.h"
#include "support/LessonFixture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Loaded once: the shipped package is the same for every input, and copies share its data.
const package::LessonPackage& shipped()
{
    static const package::LessonPackage package = package::LessonPackage::shipped();
    return package;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString name = package::config::fileNameFor(shipped().item(package::holder::Spi_GR, 2, 0));
    LessonFixture f(shipped());
    f.directory.putFile(name, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    f.session->start();

    const QStringList broken = startupInvariantViolations(*f.session, f.messages, shipped());
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(broken.join(QLatin1Char('\n'))));
        std::abort();
    }
    return 0;
}
