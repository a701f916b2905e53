#pragma once

#include <QString>

class QAction;

namespace qtui {

// Qt tells a screen reader a menu entry's name and shortcut but never a description. The view's
// menu entries get an accessible interface of their own that also tells the description.
void installMenuEntryAccessibility();

// Marks the action as one of the view's menu entries, described so.
void setMenuEntryDescription(QAction& action, const QString& description);

}  // namespace qtui
