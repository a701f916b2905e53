#include "ScriptedMessageBoxes.h"

namespace testsupport {

platform::MessageButton ScriptedMessageBoxes::ask(const platform::MessageRequest& request)
{
    m_requests.append(request);
    if (whileOpen)
        whileOpen(request);
    if (m_answers.isEmpty())
        return request.defaultButton;
    return m_answers.dequeue();
}

void ScriptedMessageBoxes::enqueue(platform::MessageButton answer)
{
    m_answers.enqueue(answer);
}

const QList<platform::MessageRequest>& ScriptedMessageBoxes::requests() const
{
    return m_requests;
}

qsizetype ScriptedMessageBoxes::pendingAnswers() const
{
    return m_answers.size();
}

}  // namespace testsupport
