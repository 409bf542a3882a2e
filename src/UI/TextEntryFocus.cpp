#include "TextEntryFocus.h"

#include <QObject>

bool isTextEntry(const QObject* focusItem) {
    // The Quick text types are private classes: they are known by name.
    return focusItem && (focusItem->inherits("QQuickTextInput") || focusItem->inherits("QQuickTextEdit"));
}
