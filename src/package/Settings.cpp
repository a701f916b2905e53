#include "Settings.h"

namespace package {

int settingValue(const QStringList& reg, int n)
{
    if (n < 0 || n >= reg.size() || reg.at(n).isEmpty())
        return 0;
    const QChar first = reg.at(n).at(0);
    // Only ASCII digits: a "1" written in another script is no flag the teacher's tool wrote.
    if (first < u'0' || first > u'9')
        return 0;
    return first.unicode() - u'0';
}

}  // namespace package
