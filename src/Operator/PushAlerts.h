#pragma once

#include <QObject>

// The device's push alerts. Until notifications arrive with the device
// settings, a refresh only counts as asked for.
class PushAlerts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static PushAlerts& shared();

    void refresh();
    int refreshCount() const { return m_refreshCount; }

private:
    int m_refreshCount = 0;
};
