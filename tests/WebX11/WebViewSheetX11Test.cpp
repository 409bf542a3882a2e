// The web sheet on a real X server with the web engine running, showing the
// stand-in service's /privacy page over HTTPS. The engine does not know the
// service's private authority: the page shows only when the "serviceCAFile"
// setting names that authority, never for another one or none.

#include "BoothServiceProcess.h"
#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include "Core/UserDefaults.h"

#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A second, unrelated authority, made as the service's own is.
QString makeOtherAuthority(const QTemporaryDir& folder) {
    QProcess maker;
    maker.start(QStringLiteral(VQ_SOURCE_DIR "/scripts/make-test-certs"), {folder.path()});
    if (!maker.waitForFinished(60000) || maker.exitCode() != 0) return {};
    return folder.filePath(QStringLiteral("ca.pem"));
}

struct ShownPage {
    bool finished = false;
    QString title;
};

// Opens the sheet on `url` and waits for the page's load to end.
ShownPage showInSheet(const QString& url) {
    QmlViewLoader loader;
    QString error;
    const QVariantMap properties{{QStringLiteral("title"), QStringLiteral("Privacy Policy")},
                                 {QStringLiteral("url"), QUrl(url)}};
    if (!loader.load(QStringLiteral("WebViewSheet"), properties, 520, 640, &error)) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    ShownPage shown;
    QQuickItem* page = nullptr;
    shown.finished = waitUntil([&] {
        page = loader.item(QStringLiteral("webViewPage"));
        return page && !page->property("loading").toBool() && page->property("loadProgress").toInt() == 100;
    }, 60000);
    if (page) shown.title = page->property("title").toString();
    return shown;
}

}  // namespace

TEST(WebViewSheetX11, TheServicePageShowsOnlyThroughTheAuthorityOfTheSetting) {
    BoothServiceProcess service({.tls = true});
    ASSERT_TRUE(service.isRunning());
    const QString serviceAuthority = BoothServiceProcess::caCertificatePath();
    ASSERT_FALSE(serviceAuthority.isEmpty());
    QTemporaryDir otherFolder;
    const QString otherAuthority = makeOtherAuthority(otherFolder);
    ASSERT_FALSE(otherAuthority.isEmpty()) << "scripts/make-test-certs failed";
    const QString address = service.origin() + QStringLiteral("/privacy");

    // The refusals first: the engine remembers a certificate it was told to accept.
    const struct {
        const char* name;
        QString authority;
        bool shows;
    } cases[] = {
        {"no authority set", QString(), false},
        {"another authority", otherAuthority, false},
        {"the service's authority", serviceAuthority, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.authority.isEmpty()) UserDefaults::standard().remove(QStringLiteral("serviceCAFile"));
        else UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), c.authority);
        const ShownPage shown = showInSheet(address);
        EXPECT_TRUE(shown.finished) << "the load ended";
        if (c.shows) EXPECT_EQ(shown.title, QStringLiteral("Privacy Policy"));
        else EXPECT_NE(shown.title, QStringLiteral("Privacy Policy"));
    }
    TestEnvironment::takeWarnings();
}
