#pragma once

#include "platform/Process.h"

#include <exception>

namespace testsupport {

// Thrown instead of ending the process, so a test can catch it and check that the program
// would have ended at that point (and that nothing after it ran).
class TerminationRequested : public std::exception {
public:
    const char* what() const noexcept override;
};

class RecordingTerminator final : public platform::Terminator {
public:
    [[noreturn]] void terminateNow() override;
    // How many times termination was requested.
    int requests() const;

private:
    int m_requests = 0;
};

}  // namespace testsupport
