#include "TouchKeyboardPanel.h"

#include <QCoreApplication>
#include <QTimer>

TouchKeyboardPanel& TouchKeyboardPanel::shared() {
    static TouchKeyboardPanel* instance = new TouchKeyboardPanel(QCoreApplication::instance());
    return *instance;
}

void TouchKeyboardPanel::start() {
    if (m_timer) return;
    m_timer = new QTimer(this);
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &TouchKeyboardPanel::refresh);
    m_timer->start();
}

void TouchKeyboardPanel::refresh() {}
