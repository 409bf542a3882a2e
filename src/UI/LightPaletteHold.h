#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Keeps DeviceIdiom's light palette switched on while a screen drawn on a
// white page shows, so the kit's light/dark pairs (field text, placeholders,
// captions) take their light values there instead of near-white ones.
//
// While `active`, the switch is on; when the hold ends (inactive or
// destroyed) the switch goes back to what it was when the hold began, unless
// someone else changed it meanwhile. Main thread only.
class LightPaletteHold : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    explicit LightPaletteHold(QObject* parent = nullptr) : QObject(parent) {}
    ~LightPaletteHold() override;

    bool active() const { return m_active; }
    void setActive(bool active);

Q_SIGNALS:
    void activeChanged();

private:
    void release();

    bool m_active = false;
    bool m_earlier = false;
};
