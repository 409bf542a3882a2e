#include "SystemCheckItem.h"

QString SystemCheckStatus::text() const {
    if (m_state == State::checking) return QStringLiteral("Checking\u2026");
    return m_text;
}

QString SystemCheckStatus::stateName() const {
    switch (m_state) {
    case State::ok: return QStringLiteral("ok");
    case State::warning: return QStringLiteral("warning");
    case State::error: return QStringLiteral("error");
    case State::checking: break;
    }
    return QStringLiteral("checking");
}

bool SystemCheckStatus::isReplacedBy(const SystemCheckStatus& next) const {
    return text() != next.text() || isError() != next.isError();
}

QString SystemCheckItem::titleFor(Kind kind) {
    switch (kind) {
    case Kind::printer: return QStringLiteral("Printer");
    case Kind::battery: return QStringLiteral("Computer Battery");
    case Kind::eventPasscode: return QStringLiteral("Event Passcode");
    case Kind::eventAssets: return QStringLiteral("Event Assets");
    case Kind::internetConnection: return QStringLiteral("Internet");
    case Kind::storage: return QStringLiteral("Storage");
    case Kind::dslrCamera: return QStringLiteral("DSLR Camera");
    case Kind::guidedAccess:
    case Kind::kioskLock: break;
    }
    return QString();
}

QList<SystemCheckItem> SystemCheckItem::allPending(const QString& boothType) {
    QList<Kind> kinds;
    if (boothType != QLatin1String("360")) kinds << Kind::printer;
    kinds << Kind::battery << Kind::eventPasscode;
    if (boothType == QLatin1String("DSLR") || boothType == QLatin1String("Mirror")) kinds << Kind::dslrCamera;
    kinds << Kind::eventAssets << Kind::internetConnection << Kind::storage;
    QList<SystemCheckItem> items;
    items.reserve(kinds.size());
    for (Kind kind : kinds) items.append({QUuid::createUuid(), kind, titleFor(kind), SystemCheckStatus::checking()});
    return items;
}

bool SystemCheckItem::startBlocked(const QList<SystemCheckItem>& items) {
    for (const SystemCheckItem& item : items) {
        if (item.status.blocks()) return true;
    }
    return false;
}

bool SystemCheckItem::isMonitored(Kind kind) {
    return kind == Kind::printer || kind == Kind::dslrCamera || kind == Kind::storage;
}
