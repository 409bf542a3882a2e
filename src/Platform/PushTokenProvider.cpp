#include "PushTokenProvider.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>

#include <array>

PushTokenProvider::PushTokenProvider(QObject* parent) : QObject(parent) {}

PushTokenProvider& PushTokenProvider::shared() {
    static PushTokenProvider* instance = new PushTokenProvider(QCoreApplication::instance());
    return *instance;
}

void PushTokenProvider::registerForRemoteNotifications() {
    if (m_token.isEmpty()) {
        std::array<quint32, tokenSize / sizeof(quint32)> words{};
        QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
        m_token = QByteArray(reinterpret_cast<const char*>(words.data()), tokenSize);
    }
    QTimer::singleShot(0, this, [this] { Q_EMIT registered(m_token); });
}
