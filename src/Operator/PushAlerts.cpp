#include "PushAlerts.h"

#include <QCoreApplication>

PushAlerts& PushAlerts::shared() {
    static PushAlerts* instance = new PushAlerts(QCoreApplication::instance());
    return *instance;
}

void PushAlerts::refresh() { ++m_refreshCount; }
