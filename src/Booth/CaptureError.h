#pragma once

#include <QString>

#include <exception>

// The failure of every operation of the picture transfer protocol back end,
// thrown as an exception.
//
// Its plain textual form (for `lastError` and debug lines) is the case name,
// and for the two cases that carry a text, that text in double quotes inside
// parentheses after it: `commandFailed("Device busy")`, `timedOut`.
class CaptureError : public std::exception {
public:
    enum class Kind { commandFailed, downloadFailed, notReady, timedOut, unreadableImage };

    static CaptureError commandFailed(QString text) { return CaptureError(Kind::commandFailed, std::move(text)); }
    static CaptureError downloadFailed(QString text) { return CaptureError(Kind::downloadFailed, std::move(text)); }
    static CaptureError notReady() { return CaptureError(Kind::notReady, {}); }
    static CaptureError timedOut() { return CaptureError(Kind::timedOut, {}); }
    static CaptureError unreadableImage() { return CaptureError(Kind::unreadableImage, {}); }

    Kind kind() const { return m_kind; }
    // The carried text of commandFailed and downloadFailed; empty otherwise.
    const QString& text() const { return m_text; }
    QString textualForm() const;
    const char* what() const noexcept override { return m_what.constData(); }

    bool operator==(const CaptureError& other) const { return m_kind == other.m_kind && m_text == other.m_text; }

private:
    CaptureError(Kind kind, QString text);
    Kind m_kind;
    QString m_text;
    QByteArray m_what;
};

// Why a transaction's response could not be judged.
inline const QString ptpShortResponseText =
    QStringLiteral("Camera sent back a response too short to read a response code from.");
