#pragma once

#include "Core/Published.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What the touch keyboard panel tells its docked keyboard: number pad or full
// keyboard, and the height of one key in points. The panel writes a field only
// when its value really changes. GUI thread only.
class TouchKeyboardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    VQ_PUBLISHED(bool, numeric, setNumeric, false)
    VQ_PUBLISHED(double, keyHeight, setKeyHeight, 64)
public:
    using QObject::QObject;
};
