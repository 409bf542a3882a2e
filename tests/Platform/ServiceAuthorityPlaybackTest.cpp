// Clips served by the stand-in service over HTTPS from its private
// certificate authority: GStreamer's HTTP source plays them only when the
// user default "serviceCAFile" names that authority, as the app's own
// requests do. Verification stays on: without the default, or with a file
// holding no certificate, nothing plays.

#include "BoothServiceProcess.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"
#include "Platform/ClipVideoPipeline.h"
#include "Platform/FirstFrameGrabber.h"
#include "Platform/GstSupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <chrono>
#include <memory>
#include <string>

using namespace std::chrono_literals;

namespace {

enum class Authority { none, serviceCA, fileWithoutCertificate, missingFile };

struct Case {
    const char* name;
    Authority authority;
    bool plays;
};

// The order matters, since both playback tests run through the cases in one process. The last case
// repeats the first after the authority was trusted, so it fails if that trust outlives the user
// default.
const Case cases[] = {
    {"no authority named: the system's only", Authority::none, false},
    {"the service's authority", Authority::serviceCA, true},
    {"a file without a certificate", Authority::fileWithoutCertificate, false},
    {"a missing file", Authority::missingFile, false},
    {"no authority named after one was trusted", Authority::none, false},
};

// One service process is shared by the whole suite, as are its clip's address and certificates,
// while each test gets its own temporary folder.
class ServiceAuthorityPlaybackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        service = std::make_unique<BoothServiceProcess>(BoothServiceProcess::Options{.demo = true, .tls = true});
        ASSERT_TRUE(service->isRunning());
        clip = service->demoHostClip();
        // Over any other scheme the clip would play without a certificate check, and the cases
        // would prove nothing.
        ASSERT_EQ(clip.scheme(), "https") << clip.toString().toStdString();
    }
    static void TearDownTestSuite() { service.reset(); }

    void SetUp() override {
        // An ASSERT in SetUpTestSuite only leaves that function, so each test checks for itself
        // that the service is there.
        ASSERT_TRUE(service && service->isRunning());
        ASSERT_TRUE(files.isValid());
        QFile text(files.filePath("notes.pem"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // The PEM frame is intact but its content is no certificate, so this file can be opened
        // and read and fails only when parsed, unlike the missing one.
        text.write("-----BEGIN CERTIFICATE-----\nnot a certificate\n-----END CERTIFICATE-----\n");
    }
    // The default belongs to the whole process. Removing it keeps later tests from trusting this
    // authority, or from pointing into the temporary folder, which is deleted with the fixture.
    void TearDown() override { UserDefaults::standard().remove(QStringLiteral("serviceCAFile")); }

    void name(Authority authority) {
        const QString key = QStringLiteral("serviceCAFile");
        switch (authority) {
        case Authority::none: UserDefaults::standard().remove(key); break;
        case Authority::serviceCA: UserDefaults::standard().setValue(key, BoothServiceProcess::caCertificatePath()); break;
        case Authority::fileWithoutCertificate: UserDefaults::standard().setValue(key, files.filePath("notes.pem")); break;
        // Nothing creates this file, so the path names a place in an existing folder where there
        // is nothing to open.
        case Authority::missingFile: UserDefaults::standard().setValue(key, files.filePath("missing.pem")); break;
        }
    }

    static inline std::unique_ptr<BoothServiceProcess> service;
    static inline QUrl clip;
    QTemporaryDir files;
};

TEST_F(ServiceAuthorityPlaybackTest, TheFirstFrameOfAServedClipComesOnlyWithTheServicesAuthority) {
    for (const Case& c : cases) {
        name(c.authority);
        // In the refused cases grab() has to return an empty optional, not a null image. A null
        // image counts as a failure where a frame is expected.
        const std::optional<QImage> frame = FirstFrameGrabber::grab(clip, 20s);
        EXPECT_EQ(frame.has_value(), c.plays) << c.name;
        if (frame) {
            EXPECT_FALSE(frame->isNull()) << c.name;
        }
    }
}

TEST_F(ServiceAuthorityPlaybackTest, AServedClipPlaysOnlyWithTheServicesAuthority) {
    for (const Case& c : cases) {
        name(c.authority);
        ClipVideoPipeline pipeline;
        pipeline.start(clip, false, false);
        // Whichever comes first ends the wait, so a refused clip is done as soon as the pipeline
        // reports its failure. Reaching neither within 20 seconds fails the test.
        ASSERT_TRUE(waitUntil([&] { return pipeline.framesDelivered() > 0 || pipeline.failed(); }, 20000)) << c.name;
        EXPECT_EQ(pipeline.framesDelivered() > 0, c.plays) << c.name;
        // Together with the line above, this demands exactly one of the two outcomes: frames
        // without failure, or failure without frames.
        EXPECT_EQ(pipeline.failed(), !c.plays) << c.name;
        if (c.plays) {
            EXPECT_FALSE(pipeline.frame().isNull()) << c.name;
        }
    }
}

// What those sources are given to check a server with: the service's
// certificate, and the system's authorities so that other hosts keep working;
// a certificate from another private authority stays refused.
TEST_F(ServiceAuthorityPlaybackTest, TheSourcesTrustTheSystemsAuthoritiesAndTheServicesOnly) {
    name(Authority::none);
    EXPECT_EQ(GstSupport::serviceTlsDatabase(), nullptr);
    name(Authority::fileWithoutCertificate);
    EXPECT_EQ(GstSupport::serviceTlsDatabase(), nullptr);

    QProcess maker;
    // This makes a second private authority with its own server certificate, which the service's
    // authority has not signed.
    maker.start(QStringLiteral(VQ_SOURCE_DIR "/scripts/make-test-certs"), {files.filePath("other")});
    ASSERT_TRUE(maker.waitForFinished(60000) && maker.exitCode() == 0) << maker.readAllStandardError().toStdString();
    // The system's authorities that are in force (some shipped ones have expired).
    QList<QSslCertificate> system;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // An expired authority would be refused for its dates even when the database holds it, and the
    // last loop would then fail for the wrong reason.
    for (const QSslCertificate& certificate : QSslConfiguration::systemCaCertificates())
        if (certificate.effectiveDate() <= now && now < certificate.expiryDate()) system.append(certificate);
    ASSERT_FALSE(system.isEmpty());

    name(Authority::serviceCA);
    GTlsDatabase* database = GstSupport::serviceTlsDatabase();
    ASSERT_NE(database, nullptr);
    // A second call under the same default returns the same object. The test holds no reference of
    // its own and does not release it.
    EXPECT_EQ(GstSupport::serviceTlsDatabase(), database);

    struct Row {
        const char* name;
        QByteArray pem;
        const char* host;
        bool trusted;
    };
    // An unreadable file gives an empty array, which the loop over the rows turns into a failure.
    // Otherwise the rows that expect a refusal would pass without any certificate.
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString serviceFolder = QFileInfo(BoothServiceProcess::caCertificatePath()).absolutePath();
    const Row rows[] = {
        {"the service's server", read(serviceFolder + "/server.pem"), "127.0.0.1", true},
        {"the service's server under another name", read(serviceFolder + "/server.pem"), "example.org", false},
        {"a server of another private authority", read(files.filePath("other/server.pem")), "127.0.0.1", false},
    };
    // Returns true only if the chain verifies with no flag raised and no error set. Otherwise the
    // reason is left in why for the failure message.
    const auto trusted = [database](const QByteArray& pem, const char* host, std::string* why) {
        GError* error = nullptr;
        GTlsCertificate* certificate = g_tls_certificate_new_from_pem(pem.constData(), pem.size(), &error);
        if (!certificate) {
            *why = error ? error->message : "not a certificate";
            g_clear_error(&error);
            return false;
        }
        // The address only carries the name to compare with the certificate, and no connection is
        // made. Without a host the name check is left out, as an authority's certificate names no
        // server.
        GSocketConnectable* identity = host ? g_network_address_new(host, 443) : nullptr;
        const GTlsCertificateFlags flags =
            g_tls_database_verify_chain(database, certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER, identity,
                                        nullptr, G_TLS_DATABASE_VERIFY_NONE, nullptr, &error);
        const bool verified = flags == 0 && !error;
        *why = error ? error->message : "flags " + std::to_string(int(flags));
        g_clear_error(&error);
        // The identity and the certificate were created here and are released here, while the
        // database is only borrowed.
        if (identity) g_object_unref(identity);
        g_object_unref(certificate);
        return verified;
    };
    for (const Row& row : rows) {
        ASSERT_FALSE(row.pem.isEmpty()) << row.name;
        std::string why;
        // The first two rows use the same certificate, so only the host name can make the second
        // one fail.
        EXPECT_EQ(trusted(row.pem, row.host, &why), row.trusted) << row.name << ": " << why;
    }
    for (const QSslCertificate& authority : system) {
        std::string why;
        EXPECT_TRUE(trusted(authority.toPem(), nullptr, &why))
            << authority.subjectDisplayName().toStdString() << ": " << why;
    }
}

}  // namespace
