#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// One whole-number stepper of a device-side event editor, step 1 within
// [minimum, maximum]. The label is the value as stored ("%lld"), then one
// space and the unit when there is one: a stored value outside the range
// shows as it is and is never written back by drawing. A step moves the
// value by one and keeps it within the range (99 in 0…10 steps down to 10);
// a step that would not change it is not offered. GUI thread.
class EventStepperModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its editor's model.")
    Q_PROPERTY(qint64 value READ value NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(qint64 minimum READ minimum CONSTANT)
    Q_PROPERTY(qint64 maximum READ maximum CONSTANT)
    Q_PROPERTY(bool canIncrement READ canIncrement NOTIFY changed)
    Q_PROPERTY(bool canDecrement READ canDecrement NOTIFY changed)
public:
    using Reader = std::function<qint64()>;
    using Writer = std::function<void(qint64)>;

    EventStepperModel(qint64 minimum, qint64 maximum, QString unit, Reader read, Writer write, QObject* parent);

    qint64 value() const { return m_read(); }
    QString label() const { return label(value(), m_unit); }
    qint64 minimum() const { return m_minimum; }
    qint64 maximum() const { return m_maximum; }
    bool canIncrement() const { return value() < m_maximum; }
    bool canDecrement() const { return value() > m_minimum; }
    Q_INVOKABLE void increment() { step(+1); }
    Q_INVOKABLE void decrement() { step(-1); }

    // The value a step from `value` gives.
    static qint64 stepped(qint64 value, int delta, qint64 minimum, qint64 maximum);
    static QString label(qint64 value, const QString& unit);

    // The editor calls it after every change of the stored record.
    void refresh() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    void step(int delta);

    qint64 m_minimum;
    qint64 m_maximum;
    QString m_unit;
    Reader m_read;
    Writer m_write;
};
