#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The embedded web engine trusts its own list of authorities, which lacks the
// stand-in service's private one. A page certificate the engine refused is
// accepted only when the engine's complaint is an unknown authority and the
// chain belongs to the authority of the
// "serviceCAFile" setting (ServiceTrust::acceptsCertificateChain); every
// other refusal stands. Verification itself is never switched off.
class WebCertificatePolicy : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Accepts or rejects a WebEngineView's certificate error at once. The
    // error travels as a variant so that the web engine's headers stay out of
    // this one (anything else is ignored).
    Q_INVOKABLE void decide(const QVariant& certificateError) const;
};
