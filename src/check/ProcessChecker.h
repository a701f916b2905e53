#pragma once

#include "check/Checker.h"

#include <QString>

#include <memory>

namespace check {

// How a ProcessChecker works; the defaults are what the lesson uses.
struct CheckerOptions {
    Limits limits;
    // Where the precompiled header and the compiled programs are kept between checks; empty for
    // the user's cache folder (QStandardPaths::CacheLocation).
    QString cacheDirectory;
    // Force the limited sandbox even where bwrap works (also LESSON_CHECK_SANDBOX=limited).
    bool forceLimited = false;
    // Keep compiled programs between checks (keyed by source, compiler and flags).
    bool useCache = true;
    // The precompiled <iostream>: built in the background at low priority when first needed and
    // used once it is there (the windows); built first and waited for (a terminal, a class check,
    // where the build pays back within the run); or never.
    enum class PrecompiledHeader {
        Background,
        Wait,
        Off,
    };
    PrecompiledHeader precompiledHeader = PrecompiledHeader::Background;
};

// The folder the check keeps its cache in when none is given: "lesson-player/check" in the
// user's cache folder, shared by the player, lesson-check and the class check.
QString defaultCacheDirectory();

// The real check: finds a compiler, compiles in a private temporary folder and runs each case
// contained (bwrap, or the limited fallback). Lives on the thread that created it and works from
// its event loop; several may run side by side.
class ProcessChecker : public Checker {
    Q_OBJECT

public:
    explicit ProcessChecker(QObject* parent = nullptr);
    explicit ProcessChecker(const CheckerOptions& options, QObject* parent = nullptr);
    ~ProcessChecker() override;

    void start(const QString& source, const QList<Case>& cases) override;
    void stop() override;
    bool isRunning() const override;
    // Starts building the precompiled <iostream> at low priority unless it is there (nothing with
    // PrecompiledHeader::Off or without g++).
    void prepare() override;

private:
    class Run;
    class HeaderBuilder;
    friend class Run;
    void complete();

    CheckerOptions m_options;
    std::unique_ptr<Run> m_run;
    std::unique_ptr<HeaderBuilder> m_header;
};

}  // namespace check
