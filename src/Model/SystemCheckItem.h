#pragma once

#include <QList>
#include <QString>
#include <QUuid>

// The outcome of one check before an event starts: passed, passed with a
// note, failed, or not resolved yet. The three outcomes carry the sentence
// shown under the item; `checking` shows "Checking…". Failed and unresolved
// items block the start.
class SystemCheckStatus {
public:
    enum class State { ok, warning, error, checking };

    SystemCheckStatus() = default;   // checking
    static SystemCheckStatus ok(QString text) { return {State::ok, std::move(text)}; }
    static SystemCheckStatus warning(QString text) { return {State::warning, std::move(text)}; }
    static SystemCheckStatus error(QString text) { return {State::error, std::move(text)}; }
    static SystemCheckStatus checking() { return {}; }

    State state() const { return m_state; }
    bool isError() const { return m_state == State::error; }
    // The payload, or "Checking…" (ending in U+2026).
    QString text() const;
    bool blocks() const { return m_state == State::error || m_state == State::checking; }
    // "ok", "warning", "error" or "checking".
    QString stateName() const;

    // Whether `next` must replace this status on screen: a new text, or a
    // move into or out of `error`. Between ok and warning with the same text
    // nothing changes.
    bool isReplacedBy(const SystemCheckStatus& next) const;

    bool operator==(const SystemCheckStatus&) const = default;

private:
    SystemCheckStatus(State state, QString text) : m_state(state), m_text(std::move(text)) {}

    State m_state = State::checking;
    QString m_text;
};

// One row of the check list: a fresh id for every list built, what it checks,
// its title and its current outcome.
struct SystemCheckItem {
    // `guidedAccess` and `kioskLock` are never put in a list.
    enum class Kind { printer, battery, eventPasscode, guidedAccess, kioskLock, eventAssets, internetConnection, storage, dslrCamera };

    QUuid id;
    Kind kind = Kind::printer;
    QString title;
    SystemCheckStatus status;

    // The title an item of this kind gets ("Printer", "Computer Battery", …);
    // empty for the kinds no list holds.
    static QString titleFor(Kind kind);

    // The list for a booth type, every item `checking`: Printer (not for
    // exactly "360"), Computer Battery, Event Passcode, DSLR Camera (exactly
    // "DSLR" or "Mirror" only), Event Assets, Internet, Storage.
    static QList<SystemCheckItem> allPending(const QString& boothType);

    // True while any item is `checking` or `error`; false for an empty list.
    static bool startBlocked(const QList<SystemCheckItem>& items);

    // The kinds checked again while the list is on screen.
    static bool isMonitored(Kind kind);
};
