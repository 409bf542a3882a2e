#include "SlicedIncubationController.h"

#include <QQmlEngine>
#include <QTimerEvent>

#include <algorithm>

SlicedIncubationController::SlicedIncubationController(int sliceMs, QObject* parent)
    : QObject(parent), m_sliceMs(std::max(0, sliceMs)) {}

SlicedIncubationController* SlicedIncubationController::installOn(QQmlEngine& engine, int sliceMs) {
    auto* controller = new SlicedIncubationController(sliceMs, &engine);
    engine.setIncubationController(controller);
    return controller;
}

void SlicedIncubationController::incubatingObjectCountChanged(int count) {
    // A zero timer fires once the loop has handled what is pending, so each
    // slice comes after the events that arrived during the one before.
    if (count > 0 && !m_timer.isActive())
        m_timer.start(0, this);
    else if (count == 0)
        m_timer.stop();
}

void SlicedIncubationController::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    ++m_slicesRun;
    incubateFor(m_sliceMs);
    if (incubatingObjectCount() == 0) m_timer.stop();
}
