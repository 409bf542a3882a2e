#include "WebCertificatePolicy.h"

#include "Service/ServiceTrust.h"

#include <QSslCertificate>
#include <QWebEngineCertificateError>

void WebCertificatePolicy::decide(const QVariant& certificateError) const {
    if (certificateError.metaType() != QMetaType::fromType<QWebEngineCertificateError>()) return;
    // A copy shares the engine's pending decision with the original.
    QWebEngineCertificateError error = *static_cast<const QWebEngineCertificateError*>(certificateError.constData());
    const QUrl url = error.url();
    const bool https = url.scheme() == QStringLiteral("https");
    // Only an authority the engine does not know may be the service's; an
    // expired, misnamed or revoked certificate stays refused.
    const bool unknownAuthority = error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid;
    if (https && unknownAuthority && error.isOverridable() &&
        ServiceTrust::acceptsCertificateChain(error.certificateChain(), url.host()))
        error.acceptCertificate();
    else
        error.rejectCertificate();
}
