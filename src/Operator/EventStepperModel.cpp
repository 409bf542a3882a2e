#include "Operator/EventStepperModel.h"

#include <algorithm>

EventStepperModel::EventStepperModel(qint64 minimum, qint64 maximum, QString unit, Reader read, Writer write,
                                     QObject* parent)
    : QObject(parent), m_minimum(minimum), m_maximum(maximum), m_unit(std::move(unit)), m_read(std::move(read)),
      m_write(std::move(write)) {}

qint64 EventStepperModel::stepped(qint64 value, int delta, qint64 minimum, qint64 maximum) {
    // Stored values may be anything: keep the sum from overflowing.
    const qint64 moved = delta > 0 ? (value >= maximum ? maximum : value + 1) : (value <= minimum ? minimum : value - 1);
    return std::clamp(moved, minimum, maximum);
}

QString EventStepperModel::label(qint64 value, const QString& unit) {
    const QString number = QString::number(value);
    return unit.isEmpty() ? number : number + u' ' + unit;
}

void EventStepperModel::step(int delta) {
    if (delta > 0 ? !canIncrement() : !canDecrement()) return;
    const qint64 current = value();
    const qint64 next = stepped(current, delta, m_minimum, m_maximum);
    if (next != current) m_write(next);
}
