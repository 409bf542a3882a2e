// The check behind the web engine's certificate errors: a chain is accepted
// only when it verifies for its host and leads to the authority that the
// "serviceCAFile" setting names. Chains come from the stand-in service over
// real TLS and from a second authority made as the service's is.

#include "BoothServiceProcess.h"

#include "Core/UserDefaults.h"
#include "Service/ServiceTrust.h"

#include <QProcess>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The chain the service presents, as a TLS client receives it.
QList<QSslCertificate> presentedChain(const BoothServiceProcess& service) {
    QSslSocket socket;
    socket.setSslConfiguration(BoothServiceProcess::trustingConfiguration());
    const QUrl origin(service.origin());
    socket.connectToHostEncrypted(origin.host(), quint16(origin.port()));
    if (!socket.waitForEncrypted(10000)) {
        ADD_FAILURE() << "no TLS session: " << socket.errorString().toStdString();
        return {};
    }
    return socket.peerCertificateChain();
}

}  // namespace

TEST(ServiceCertificateChain, AcceptedOnlyForTheHostAndTheAuthorityOfTheSetting) {
    BoothServiceProcess service({.tls = true});
    ASSERT_TRUE(service.isRunning());
    const QList<QSslCertificate> serviceChain = presentedChain(service);
    ASSERT_FALSE(serviceChain.isEmpty());
    const QString serviceAuthority = BoothServiceProcess::caCertificatePath();

    QTemporaryDir otherFolder;
    QProcess maker;
    maker.start(QStringLiteral(VQ_SOURCE_DIR "/scripts/make-test-certs"), {otherFolder.path()});
    ASSERT_TRUE(maker.waitForFinished(60000) && maker.exitCode() == 0) << "scripts/make-test-certs failed";
    const QString otherAuthority = otherFolder.filePath(QStringLiteral("ca.pem"));
    // A server of the other authority, for the same address.
    const QList<QSslCertificate> otherChain =
        QSslCertificate::fromPath(otherFolder.filePath(QStringLiteral("server.pem"))) + QSslCertificate::fromPath(otherAuthority);
    ASSERT_EQ(otherChain.size(), 2);

    const struct {
        const char* name;
        QList<QSslCertificate> chain;
        QString host;
        QString authority;
        bool accepted;
    } cases[] = {
        {"no authority set", serviceChain, "127.0.0.1", QString(), false},
        {"the service's chain, another authority set", serviceChain, "127.0.0.1", otherAuthority, false},
        {"the service's chain and authority", serviceChain, "127.0.0.1", serviceAuthority, true},
        {"the service's certificate alone", serviceChain.mid(0, 1), "127.0.0.1", serviceAuthority, true},
        {"another host name", serviceChain, "example.com", serviceAuthority, false},
        {"no host name", serviceChain, "", serviceAuthority, false},
        // By now both authorities are among the process's trusted ones: only
        // the setting tells them apart.
        {"another authority's chain", otherChain, "127.0.0.1", serviceAuthority, false},
        {"another authority's chain, it set", otherChain, "127.0.0.1", otherAuthority, true},
        {"no chain", {}, "127.0.0.1", serviceAuthority, false},
        {"a setting naming no certificate", serviceChain, "127.0.0.1", otherFolder.filePath("missing.pem"), false},
    };
    for (const auto& c : cases) {
        if (c.authority.isEmpty()) UserDefaults::standard().remove(QStringLiteral("serviceCAFile"));
        else UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), c.authority);
        EXPECT_EQ(ServiceTrust::acceptsCertificateChain(c.chain, c.host), c.accepted) << c.name;
    }
    UserDefaults::standard().remove(QStringLiteral("serviceCAFile"));
}
