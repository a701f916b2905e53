#pragma once

#include <QString>
#include <QWidget>

namespace testsupport {

// The first widget of type W under `window` whose accessible name is `name`: how a screen reader
// finds it, so a test finds it the same way.
template <typename W>
W* byName(QWidget& window, const QString& name)
{
    for (W* widget : window.findChildren<W*>()) {
        if (widget->accessibleName() == name)
            return widget;
    }
    return nullptr;
}

}  // namespace testsupport
