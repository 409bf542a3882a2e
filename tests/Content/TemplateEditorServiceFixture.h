#pragma once

// The editing model against the real stand-in service over HTTPS: the demo
// account's device token in the keyring of the private bus, a store whose
// client points at the service, the access log on, a font library with a
// fonts folder of its own, and the autosave delay on a stepped clock.

#include "SteppedDelay.h"

#include "AwaitTask.h"
#include "BoothServiceProcess.h"
#include "Content/TemplateEditorViewModel.h"
#include "Core/UserDefaults.h"
#include "Media/FontLibrary.h"
#include "Platform/KeychainStore.h"
#include "Service/APIClient.h"
#include "Service/EventStore.h"
#include "Service/OfflineCache.h"
#include "Service/OfflineOutbox.h"
#include "Service/ServiceTrust.h"
#include "WaitUntil.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class TemplateEditorServiceTest : public ::testing::Test {
public:
    void SetUp() override {
        service = std::make_unique<BoothServiceProcess>(
            BoothServiceProcess::Options{.demo = true, .tls = true, .accessLog = true});
        ASSERT_TRUE(service->isRunning());
        UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), service->origin());
        ServiceTrust::install();
        EventStore::clearStationCode();
        QDir(OfflineCache::root()).removeRecursively();
        OfflineOutbox::reloadFromDisk();

        token = service->signInDemoDevice();
        ASSERT_FALSE(token.isEmpty());
        QString error;
        ASSERT_TRUE(KeychainStore::set(token, QStringLiteral("deviceToken"), &error)) << error.toStdString();

        APIClient::Timing timing;
        timing.timeout = std::chrono::milliseconds(10000);
        timing.timeoutWithSavedCopy = std::chrono::milliseconds(5000);
        timing.retryDelay = std::chrono::milliseconds(20);
        client = std::make_unique<APIClient>(QUrl(service->apiBase()), timing);
        store = std::make_unique<EventStore>(EventStore::Options{.client = client.get()});
        fonts = std::make_unique<FontLibrary>(fontsFolder.path());
    }

    void TearDown() override {
        store.reset();
        KeychainStore::remove(QStringLiteral("deviceToken"));
        QDir(OfflineCache::root()).removeRecursively();
        OfflineOutbox::reloadFromDisk();
        UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
    }

    // --- The service's side, straight over HTTP.
    BoothServiceProcess::Response send(const QByteArray& method, const QString& path, const QJsonObject& body = {}) const {
        return service->send(method, path, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact),
                             token);
    }
    // A new template with two elements; `changes` are PATCHed onto it.
    QString createTemplate(const QJsonObject& changes = {}) const {
        const QJsonObject body{{"name", "Editor"},
                               {"width", 1200},
                               {"height", 1800},
                               {"elements", QJsonArray{element("N1", 10), element("N2", 20)}}};
        const auto created = send("POST", QStringLiteral("device/templates"), body);
        EXPECT_EQ(created.status, 200) << created.body.toStdString();
        const QString id = created.json().value("template").toObject().value("id").toString();
        if (!changes.isEmpty()) {
            const auto patched = send("PATCH", QStringLiteral("device/templates/") + id, changes);
            EXPECT_EQ(patched.status, 200) << patched.body.toStdString();
        }
        return id;
    }
    QJsonObject stored(const QString& id) const {
        return send("GET", QStringLiteral("device/templates/") + id).json().value("template").toObject();
    }
    // An event of the account made to use the template as its GIF and video frame.
    QString useInEvent(const QString& id, const QString& name, const QString& gifSize, const QString& videoSize) const {
        const auto created = send("POST", QStringLiteral("device/events"), {{"name", name}, {"boothType", "Mirror"}});
        EXPECT_EQ(created.status, 200) << created.body.toStdString();
        const QString eventId = created.json().value("event").toObject().value("id").toString();
        const auto patched = send("PATCH", QStringLiteral("device/events/") + eventId,
                                  {{"gifOverlayTemplateId", id}, {"videoOverlayTemplateId", id},
                                   {"gifOutputSize", gifSize}, {"videoOutputSize", videoSize}});
        EXPECT_EQ(patched.status, 200) << patched.body.toStdString();
        return eventId;
    }
    static QJsonObject element(const QString& id, double x) {
        return {{"id", id}, {"kind", "photoSlot"}, {"x", x}, {"y", x}, {"w", 100}, {"h", 100}};
    }
    static QJsonObject layout(const QString& elementId, qint64 width = 720, qint64 height = 1280) {
        return {{"backgroundColor", "transparent"}, {"width", width}, {"height", height},
                {"elements", QJsonArray{element(elementId, 5)}}};
    }
    // PATCHes of the template since the model opened it.
    int patches(const QString& id) const { return allPatches(id) - patchesBeforeOpen.value(id); }
    int allPatches(const QString& id) const {
        return service->countRequests(QStringLiteral("PATCH"), QStringLiteral("/api/v1/device/templates/") + id);
    }
    // The logged PATCHes of the template since the model opened it.
    QList<BoothServiceProcess::LoggedRequest> patchLog(const QString& id) const {
        QList<BoothServiceProcess::LoggedRequest> found;
        for (const auto& request : service->accessLog())
            if (request.method == QLatin1String("PATCH") && request.path == QStringLiteral("/api/v1/device/templates/") + id)
                found.append(request);
        return found.mid(patchesBeforeOpen.value(id));
    }

    // --- The model.
    std::unique_ptr<TemplateEditorViewModel> open(const QString& id) {
        patchesBeforeOpen.insert(id, allPatches(id));
        auto model = std::make_unique<TemplateEditorViewModel>(store.get(), id, clock.options(fonts.get()));
        awaitTask(model->load());
        return model;
    }
    // Runs the autosave delay out and waits for every save to end.
    static bool settle(SteppedDelay& clock, TemplateEditorViewModel& model) {
        clock.advance(TemplateEditorViewModel::autosaveDelay.count());
        return waitUntil([&] { return !model.isSaving(); });
    }
    bool settle(TemplateEditorViewModel& model) { return settle(clock, model); }
    // Whether a released model has deleted itself (deferred deletions run
    // only from an event loop, which a test's own wait is not).
    static bool gone(const QPointer<TemplateEditorViewModel>& model) {
        return waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return model.isNull();
        });
    }

    std::unique_ptr<BoothServiceProcess> service;
    QString token;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<EventStore> store;
    QTemporaryDir fontsFolder;
    std::unique_ptr<FontLibrary> fonts;
    SteppedDelay clock;
    QHash<QString, int> patchesBeforeOpen;
};
