#pragma once

#include <QString>

// TLS verification always stays on. A private certificate authority (the
// local stand-in service's) is trusted by naming its PEM file in the user
// default "serviceCAFile"; its certificates are added to the process's
// default TLS configuration and to the default of GLib's TLS connections
// (media players' HTTPS sources). Called before requests are built; cheap
// when nothing changed.
namespace ServiceTrust {

void install();
// Adds the certificates of a PEM file; false when it holds none.
bool addCertificateAuthority(const QString& pemFile);

}  // namespace ServiceTrust
