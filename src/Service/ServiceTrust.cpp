#include "ServiceTrust.h"

#include "Core/UserDefaults.h"
#include "Platform/GstSupport.h"

#include <QMutex>
#include <QSslCertificate>
#include <QSslConfiguration>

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

}  // namespace ServiceTrust
