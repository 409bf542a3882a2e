#pragma once

#include <QObject>

#include <functional>

class BoothSettings;

// Wrong settings passcodes in a row, and the wait they impose before the
// next try is compared. The first `freeTries` wrong entries cost nothing;
// from then on each one makes the gate wait: `firstWait` after the fifth,
// doubling with each further one, never more than `longestWait`. A match
// starts the count again.
//
// One limit belongs to each launched event: `of()` keeps it on the event's
// live settings, so a prompt that is cancelled and shown again still waits.
// Nothing is stored. The clock (milliseconds on a monotonic scale) can be
// replaced by tests. GUI thread only.
class PasscodeAttemptLimit : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;

    static constexpr int freeTries = 5;
    static constexpr qint64 firstWait = 5000;     // ms
    static constexpr qint64 longestWait = 300000; // ms

    explicit PasscodeAttemptLimit(QObject* parent = nullptr);

    // The limit of the launch whose live settings these are, made on first use.
    static PasscodeAttemptLimit* of(BoothSettings* settings);

    void setClock(Clock clock);
    qint64 now() const;

    // The wait a gate imposes after `wrongInARow` wrong entries in a row.
    static qint64 waitAfter(int wrongInARow);

    int wrongInARow() const { return m_wrongInARow; }
    // How long until the next entry is compared; 0 when it may be now.
    qint64 remaining() const;
    bool isWaiting() const { return remaining() > 0; }

    void noteWrong();
    void noteMatch();

Q_SIGNALS:
    void changed();

private:
    Clock m_clock;
    int m_wrongInARow = 0;
    qint64 m_retryAt = 0;
};
