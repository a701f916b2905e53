#pragma once

#include "package/ConfigFile.h"
#include "package/LessonPackage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

namespace lesson {
class Session;
}
namespace testsupport {
class ScriptedMessageBoxes;
}

// Builds a teacher's configuration file from its six records through the real format code, so a
// test names the values it cares about and leaves the rest at values the lesson accepts:
// identifier "FUNC96", every slot 1, 20 tasks kept and 15 offered, level 1, hint 5 s, budget
// 600 s, 10 s of reading per 100 characters, version 0.96, date 20091028.
class ConfigBuilder {
public:
    ConfigBuilder();

    // Entry `n` (1-based) of record 1.
    ConfigBuilder& slot(int n, std::int16_t value);
    ConfigBuilder& allSlots(std::int16_t value);
    // Entry `index` (0-based, as stored) of record `r`.
    ConfigBuilder& entry(int r, int index, std::int16_t value);
    ConfigBuilder& count(int r, std::int32_t value);
    ConfigBuilder& kept(std::int32_t value) { return count(1, value); }
    ConfigBuilder& offered(std::int32_t value) { return count(2, value); }
    // Record 4's short text, scrambled; the text must fit.
    ConfigBuilder& identifier(const QString& text);
    // Record 4's stored length byte, whatever the bytes after it hold.
    ConfigBuilder& shortLength(std::uint8_t length);

    package::config::Record& record(int r);
    QByteArray bytes() const;

private:
    std::array<package::config::Record, package::config::RecordCount + 1> m_records{};  // 1..6
};

// What must hold after any startup, whatever file it met: every slot of both copies reads 0 or 1;
// the copies agree when the file was taken, or each is still its shipped copy when it was
// refused; the task lists stay in bounds; no shown point has a negative clock; at most one
// message box was shown. Empty when all of it holds, otherwise one line per broken rule.
QStringList startupInvariantViolations(lesson::Session& session, const testsupport::ScriptedMessageBoxes& messages,
                                       const package::LessonPackage& shipped);

struct LessonFixture;

// A lesson started with `config` as its configuration file in the current directory.
std::unique_ptr<LessonFixture> startWithConfiguration(const ConfigBuilder& config,
                                                      package::LessonPackage pkg = package::LessonPackage::shipped());
