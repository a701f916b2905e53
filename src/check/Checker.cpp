#include "check/Checker.h"

#include "check/Cases.h"

namespace check {

void Checker::startTask(const QString& source, int task)
{
    start(source, taskCases(task));
}

}  // namespace check
