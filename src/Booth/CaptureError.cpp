/*
 * Builds the error's text once, at construction, so that what() can return a pointer into bytes
 * the object itself owns.
 */
#include "CaptureError.h"

CaptureError::CaptureError(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {
    // Must follow the initialisers, because textualForm() reads m_kind and m_text.
    m_what = textualForm().toUtf8();
}

QString CaptureError::textualForm() const {
    switch (m_kind) {
    case Kind::commandFailed: return QStringLiteral("commandFailed(\"%1\")").arg(m_text);
    case Kind::downloadFailed: return QStringLiteral("downloadFailed(\"%1\")").arg(m_text);
    case Kind::notReady: return QStringLiteral("notReady");
    case Kind::timedOut: return QStringLiteral("timedOut");
    case Kind::unreadableImage: return QStringLiteral("unreadableImage");
    }
    return {};
}
