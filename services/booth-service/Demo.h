#pragma once

#include <QString>

struct ServiceContext;

// The demo account, its events (one per booth type, together covering every
// capture mode), a pairing code and the sign-in branding.
namespace Demo {

inline const QString email = QStringLiteral("demo@vorquillane.test");

// Creates the demo account on first use (later runs only set its password,
// keeping its events as they were edited) and registers `pairingCode`.
void seed(ServiceContext& context, const QString& password, const QString& pairingCode);

}  // namespace Demo
