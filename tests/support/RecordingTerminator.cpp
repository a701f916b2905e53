#include "RecordingTerminator.h"

namespace testsupport {

const char* TerminationRequested::what() const noexcept
{
    return "the program asked to terminate";
}

void RecordingTerminator::terminateNow()
{
    ++m_requests;
    throw TerminationRequested();
}

int RecordingTerminator::requests() const
{
    return m_requests;
}

}  // namespace testsupport
