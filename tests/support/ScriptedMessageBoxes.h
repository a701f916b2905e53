#pragma once

#include "platform/MessageBoxes.h"

#include <QList>
#include <QQueue>
#include <functional>

namespace testsupport {

// Message boxes that show nothing: each request is recorded and answered with the next scripted
// button, or with the box's default button once the script has run out.
class ScriptedMessageBoxes final : public platform::MessageBoxes {
public:
    platform::MessageButton ask(const platform::MessageRequest& request) override;

    void enqueue(platform::MessageButton answer);
    const QList<platform::MessageRequest>& requests() const;
    // Scripted answers not yet used; a test can check that every one was asked for.
    qsizetype pendingAnswers() const;

    // Runs while a box is open, before it is answered: what the program does meanwhile, such as
    // timer ticks, can be played here.
    std::function<void(const platform::MessageRequest&)> whileOpen;

private:
    QList<platform::MessageRequest> m_requests;
    QQueue<platform::MessageButton> m_answers;
};

}  // namespace testsupport
