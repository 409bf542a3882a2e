#include "StationSignInRoadModel.h"

#include "Service/EventStore.h"

StationSignInRoadModel::StationSignInRoadModel(QObject* parent) : StationSignInRoadModel(CodeReader(), parent) {}

StationSignInRoadModel::StationSignInRoadModel(CodeReader reader, QObject* parent)
    : QObject(parent), m_reader(reader ? std::move(reader) : CodeReader(&EventStore::stationCode)) {}

void StationSignInRoadModel::appear() {
    if (m_screen == QLatin1String("kiosk")) return;
    const std::optional<QString> stored = m_reader();
    if (stored && !stored->isEmpty()) show(QStringLiteral("kiosk"), *stored);
}

void StationSignInRoadModel::openEntry() {
    if (m_screen.isEmpty()) show(QStringLiteral("entry"), QString());
}

void StationSignInRoadModel::codeEntered(const QString& code) {
    if (m_screen != QLatin1String("entry") || code.isEmpty()) return;
    show(QStringLiteral("kiosk"), code);
}

void StationSignInRoadModel::cancelEntry() {
    if (m_screen == QLatin1String("entry")) show(QString(), QString());
}

void StationSignInRoadModel::kioskExited() {
    if (m_screen == QLatin1String("kiosk")) show(QString(), QString());
}

void StationSignInRoadModel::show(const QString& screen, const QString& code) {
    m_screen = screen;
    m_code = code;
    Q_EMIT changed();
}

QSize StationSignInRoadModel::windowSizeFor(const QSize& window) const {
    return m_screen == QLatin1String("kiosk") ? window.expandedTo(kioskMinimumSize()) : window;
}
