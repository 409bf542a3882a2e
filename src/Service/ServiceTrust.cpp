#include "ServiceTrust.h"

#include "Core/UserDefaults.h"
#include "Platform/GstSupport.h"

#include <QMutex>
#include <QSslCertificate>
#include <QSslCertificateExtension>
#include <QSslConfiguration>
#include <QSslError>

#include <algorithm>

namespace ServiceTrust {

bool addCertificateAuthority(const QString& pemFile) {
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(pemFile, QSsl::Pem);
    if (certificates.isEmpty()) return false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

void install() {
    static QMutex mutex;
    static QString installed;
    const QString file = UserDefaults::standard().string(QStringLiteral("serviceCAFile")).value_or(QString());
    QMutexLocker lock(&mutex);
    if (file.isEmpty() || file == installed) return;
    if (!addCertificateAuthority(file)) return;
    installed = file;
    // Also for the HTTPS sources of media players (GLib's TLS).
    GstSupport::trustServiceAuthorityByDefault();
}

namespace {

// A key identifier extension's value as lower-case hex digits: the subject's
// comes as "0A:D4:…" text, the authority's as a map holding "keyid" in hex.
QByteArray keyIdentifier(const QSslCertificate& certificate, const QString& extension) {
    const QList<QSslCertificateExtension> extensions = certificate.extensions();
    for (const QSslCertificateExtension& candidate : extensions) {
        if (candidate.name() != extension) continue;
        QVariant value = candidate.value();
        if (value.typeId() == QMetaType::QVariantMap) value = value.toMap().value(QStringLiteral("keyid"));
        return value.toString().remove(u':').toLower().toLatin1();
    }
    return {};
}

// Whether `issued` is `authority` itself or names it as its issuer, by both
// its name and its key.
bool isFromAuthority(const QSslCertificate& issued, const QSslCertificate& authority) {
    if (issued == authority) return true;
    const QList<QByteArray> names = authority.subjectInfoAttributes();
    if (names != issued.issuerInfoAttributes()) return false;
    for (const QByteArray& name : names)
        if (authority.subjectInfo(name) != issued.issuerInfo(name)) return false;
    const QByteArray key = keyIdentifier(authority, QStringLiteral("subjectKeyIdentifier"));
    return !key.isEmpty() && key == keyIdentifier(issued, QStringLiteral("authorityKeyIdentifier"));
}

}  // namespace

bool acceptsCertificateChain(const QList<QSslCertificate>& chain, const QString& hostName) {
    const QString file = UserDefaults::standard().string(QStringLiteral("serviceCAFile")).value_or(QString());
    if (chain.isEmpty() || file.isEmpty() || hostName.isEmpty()) return false;
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(file, QSsl::Pem);
    // Two authorities may share a name: the key tells them apart.
    const QSslCertificate& top = chain.last();
    const bool fromTheAuthority = std::any_of(authorities.begin(), authorities.end(), [&](const QSslCertificate& authority) {
        return isFromAuthority(top, authority);
    });
    if (!fromTheAuthority) return false;
    // The authority joins the process's trusted certificates, against which
    // the chain's signatures, dates and name are verified.
    install();
    return QSslCertificate::verify(chain, hostName).isEmpty();
}

}  // namespace ServiceTrust
