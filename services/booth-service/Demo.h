#pragma once

#include <QString>

struct ServiceContext;

// The demo account, its events (one per booth type, together covering every
// capture mode, and "Demo: opens soon"), a pairing code and the sign-in
// branding.
namespace Demo {

inline const QString email = QStringLiteral("demo@vorquillane.test");

// Creates the demo account on first use (later runs only set its password)
// and registers `pairingCode`. Demo events this data folder never had are
// added; every demo event keeps its edits but is dated from now (open for
// the next 12 hours; "Demo: opens soon" from 3 minutes on) and its media
// addresses point at the demo files this service hosts.
void seed(ServiceContext& context, const QString& password, const QString& pairingCode);

// The setting that holds an account's count of unread notifications (the
// demo sets it; no setting reads as none unread).
QString unreadNotificationsKey(const QString& accountId);

}  // namespace Demo
