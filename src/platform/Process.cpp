#include "Process.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void ImmediateExit::terminateNow()
{
    // _Exit runs no atexit handlers or static destructors (and so no Qt teardown), but it does
    // not flush stdio either; what was already printed should still arrive.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

}  // namespace platform
