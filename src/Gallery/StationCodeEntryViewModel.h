#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// What StationCodeEntryView decides: the typed text, the message under the
// field and the submit. Nothing is checked while typing; submit() (the
// field's Return and the "Open Sharing Station" pill alike) normalises the
// text (StationSession::normalize) and either keeps the code and hands it
// over with codeAccepted(), or shows "That doesn't look like a station
// code." and leaves the text as typed. The message stays until the next
// successful submit.
//
// Keeping the code is the keychain's (EventStore::setStationCode, or the
// store given): when it refuses, the view says so in a sentence and hands
// nothing over, so no station starts that the next launch would not find.
// The code is never logged and never part of a message. GUI thread.
class StationCodeEntryViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)

public:
    // Keeps a normalised code; false when it could not be kept.
    using CodeStore = std::function<bool(const QString& code)>;

    explicit StationCodeEntryViewModel(QObject* parent = nullptr);
    // `store` empty: the keychain through EventStore.
    explicit StationCodeEntryViewModel(CodeStore store, QObject* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }

    Q_INVOKABLE void submit();

    static QString notACodeText();
    static QString notKeptText();

Q_SIGNALS:
    void textChanged();
    void errorChanged();
    // A valid code, kept: eight upper-case letters or digits.
    void codeAccepted(const QString& code);

private:
    void setError(std::optional<QString> error);

    CodeStore m_store;
    QString m_text;
    std::optional<QString> m_error;
};
