/*
 * Compares the entry with the passcode and keeps the countdown on screen in step with the attempt
 * limit. The limit in use is the one kept on the live settings, or the prompt's own without them.
 * Its changed signal and a timer both end in refreshWait(), which emits waitChanged when the
 * displayed second differs. attemptUnlock() asks the limit first, then reports the result back to
 * it.
 */
#include "Operator/PasscodePromptViewModel.h"

#include "Model/BoothEvent.h"
#include "Model/BoothSettings.h"
#include "Operator/PasscodeAttemptLimit.h"

#include <QTimer>

#include <algorithm>

PasscodePromptViewModel::PasscodePromptViewModel(QObject* parent)
    : QObject(parent), m_ownLimit(new PasscodeAttemptLimit(this)), m_tick(new QTimer(this)) {
    // Four looks a second keep the displayed second from lagging noticeably; the timer runs only
    // during a wait.
    m_tick->setInterval(250);
    connect(m_tick, &QTimer::timeout, this, &PasscodePromptViewModel::refreshWait);
    watchLimit();
}

PasscodePromptViewModel::~PasscodePromptViewModel() = default;

void PasscodePromptViewModel::setSettings(BoothSettings* settings) {
    if (m_settings == settings) return;
    m_settings = settings;
    watchLimit();
    Q_EMIT settingsChanged();
}

PasscodeAttemptLimit* PasscodePromptViewModel::limit() const {
    // The launch's limit is deleted with its settings; m_limit is then null and the prompt's own
    // limit steps in.
    return m_limit ? m_limit.data() : m_ownLimit;
}

void PasscodePromptViewModel::watchLimit() {
    // Without this, wrong entries counted on the previous settings would go on refreshing this
    // prompt.
    disconnect(m_limitConnection);
    m_limit = m_settings ? PasscodeAttemptLimit::of(m_settings) : m_ownLimit;
    m_limitConnection = connect(limit(), &PasscodeAttemptLimit::changed, this, &PasscodePromptViewModel::refreshWait);
    refreshWait();
}

void PasscodePromptViewModel::setEnteredPasscode(const QString& text) {
    if (m_enteredPasscode == text) return;
    m_enteredPasscode = text;
    Q_EMIT enteredPasscodeChanged();
}

void PasscodePromptViewModel::setShowWrongPasscode(bool shown) {
    if (m_showWrongPasscode == shown) return;
    m_showWrongPasscode = shown;
    Q_EMIT showWrongPasscodeChanged();
}

int PasscodePromptViewModel::waitSeconds() const {
    const qint64 ms = limit()->remaining();
    // Rounds up, so 4001 ms shows as 5 and 1 ms as 1; 0 appears only when the wait is really over.
    return int((ms + 999) / 1000);
}

QString PasscodePromptViewModel::waitLine() const {
    const int seconds = waitSeconds();
    return seconds > 0 ? waitSentence(seconds) : QString();
}

void PasscodePromptViewModel::refreshWait() {
    const int seconds = waitSeconds();
    if (seconds > 0) {
        if (!m_tick->isActive()) m_tick->start();
    } else {
        m_tick->stop();
    }
    if (seconds == m_shownWait) return;
    m_shownWait = seconds;
    Q_EMIT waitChanged();
}

void PasscodePromptViewModel::attemptUnlock() {
    PasscodeAttemptLimit* gate = limit();
    // Too many wrong entries: nothing is compared until the wait is over.
    if (gate->isWaiting()) {
        refreshWait();
        return;
    }
    // Without live settings the event's passcode is the default one.
    const QString passcode = m_settings ? m_settings->settingsPasscode() : BoothEvent::defaultSettingsPasscode();
    if (m_enteredPasscode != passcode) {
        setShowWrongPasscode(true);
        // The limit's changed signal runs refreshWait() from inside this call, which starts the
        // countdown when the entry costs a wait.
        gate->noteWrong();
        return;
    }
    gate->noteMatch();
    setShowWrongPasscode(false);
    Q_EMIT unlock();
}

QString PasscodePromptViewModel::durationText(int seconds) {
    seconds = std::max(0, seconds);
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    auto unit = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    // 45 gives "45 seconds", 60 gives "1 minute" and 150 gives "2 minutes 30 seconds"; 0 gives "0
    // seconds".
    if (minutes == 0) return unit(rest, "second", "seconds");
    if (rest == 0) return unit(minutes, "minute", "minutes");
    return unit(minutes, "minute", "minutes") + QLatin1Char(' ') + unit(rest, "second", "seconds");
}

QString PasscodePromptViewModel::waitSentence(int seconds) {
    return QStringLiteral("Too many wrong tries. Try again in %1.").arg(durationText(seconds));
}
