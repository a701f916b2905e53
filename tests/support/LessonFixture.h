#pragma once

#include "ScriptedChecker.h"
#include "lesson/Session.h"
#include "platform/Process.h"
#include "support/MemoryDirectory.h"
#include "support/RecordingTerminator.h"
#include "support/ScriptedMessageBoxes.h"

#include <QSet>
#include <functional>
#include <memory>

// A fixed set of screen fonts, deliberately not in alphabetical order.
struct FakeScreenFonts final : platform::ScreenFonts {
    QStringList families() const override { return list; }
    QStringList list = {QStringLiteral("Verdana"), QStringLiteral("Arial"), QStringLiteral("Times New Roman"),
                        QStringLiteral("Courier New"), QStringLiteral("Tahoma")};
};

// One lesson run over an in-memory directory, scripted message boxes and a scripted checker.
struct LessonFixture {
    explicit LessonFixture(package::LessonPackage package = package::LessonPackage::shipped())
        : session(
            std::make_unique<lesson::Session>(std::move(package), directory, messages, terminator, fonts, checker))
    {
    }

    lesson::LessonWindow& lesson() { return session->lessonWindow(); }
    tasks::TasksWindow& tasks() { return session->tasksWindow(); }
    tasks::ChooserWindow& chooser() { return session->chooserWindow(); }
    tasks::CheckResultsWindow& results() { return session->checkResultsWindow(); }

    testsupport::MemoryDirectory directory;
    testsupport::ScriptedMessageBoxes messages;
    testsupport::RecordingTerminator terminator;
    FakeScreenFonts fonts;
    check::ScriptedChecker checker;
    std::unique_ptr<lesson::Session> session;
};

// Writes a register into both shipped copies, the way a teacher's configuration fills them:
// slot n := flags[n - 1].
void setRegister(package::LessonPackage& package, const QString& flags);

// A register with every slot on except the given ones.
QString registerWithSlotsOff(const QList<int>& off);

// Every control and menu entry of every window that is disabled or hidden, as
// "List_Ur(0) disabled", "mnu_ZapReshen(1) hidden".
QSet<QString> lockedParts(lesson::Session& session);

// A lesson started from the shipped package (changed by `adjust` when given) with every slot on
// but the given ones, written straight into the package as a configuration would.
std::unique_ptr<LessonFixture> startLesson(const QList<int>& off,
                                           const std::function<void(package::LessonPackage&)>& adjust = {});

// Runs the lesson clock for whole seconds, tick by tick.
void runSeconds(lesson::LessonWindow& lesson, int seconds);
