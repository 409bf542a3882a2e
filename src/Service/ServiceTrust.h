#pragma once

#include <QList>
#include <QString>

class QSslCertificate;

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

// For a component with a trust store of its own (the embedded web engine):
// whether a server certificate chain it refused is one of the trusted
// authority's after all. True only when the chain verifies for `hostName`
// (signatures, dates, name) and ends at, or was issued by, a certificate of
// the "serviceCAFile" setting; false without that setting.
bool acceptsCertificateChain(const QList<QSslCertificate>& chain, const QString& hostName);

}  // namespace ServiceTrust
