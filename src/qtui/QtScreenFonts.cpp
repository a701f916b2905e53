#include "QtScreenFonts.h"

#include <QFontDatabase>

namespace qtui {

QStringList QtScreenFonts::families() const
{
    return QFontDatabase::families();
}

}  // namespace qtui
