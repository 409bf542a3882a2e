#include "StationCodeEntryViewModel.h"

#include "Model/StationSession.h"
#include "Service/EventStore.h"

StationCodeEntryViewModel::StationCodeEntryViewModel(QObject* parent) : StationCodeEntryViewModel(CodeStore(), parent) {}

StationCodeEntryViewModel::StationCodeEntryViewModel(CodeStore store, QObject* parent)
    : QObject(parent), m_store(store ? std::move(store) : CodeStore(&EventStore::setStationCode)) {}

void StationCodeEntryViewModel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    Q_EMIT textChanged();
}

void StationCodeEntryViewModel::submit() {
    const std::optional<QString> code = StationSession::normalize(m_text);
    if (!code) {
        setError(notACodeText());
        return;
    }
    if (!m_store(*code)) {
        setError(notKeptText());
        return;
    }
    setError(std::nullopt);
    Q_EMIT codeAccepted(*code);
}

void StationCodeEntryViewModel::setError(std::optional<QString> error) {
    if (error == m_error) return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

QString StationCodeEntryViewModel::notACodeText() { return tr("That doesn't look like a station code."); }

QString StationCodeEntryViewModel::notKeptText() {
    return tr("This computer couldn't keep the station code. Unlock the keychain and try again.");
}
