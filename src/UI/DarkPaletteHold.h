#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Keeps the palettes on their dark values while a screen laid over the whole
// window shows (the templates manager, the content hub, a Device menu sheet,
// the account area): the settings editor under it is off screen, so its
// light palette switch must not reach the screen above. While `active`,
// DeviceIdiom::macLightPalette reads false; when the hold ends (inactive or
// destroyed) it reads the stored switch again, as the editor last set it.
// Main thread only.
class DarkPaletteHold : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    explicit DarkPaletteHold(QObject* parent = nullptr) : QObject(parent) {}
    ~DarkPaletteHold() override;

    bool active() const { return m_active; }
    void setActive(bool active);

Q_SIGNALS:
    void activeChanged();

private:
    bool m_active = false;
};
