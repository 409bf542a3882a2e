#pragma once

#include "Core/UploadBody.h"
#include "Model/ContentStoreEnvelopes.h"
#include "Model/ContentStoreRequests.h"
#include "Model/ContentStoreResponses.h"
#include "Model/FilterItem.h"
#include "Model/LibraryDesign.h"
#include "Model/StickerSet.h"
#include "Service/APIClient.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// What tests replace; the defaults are the production values.
struct ContentStoreOptions {
    APIClient* client = nullptr;  // nullptr: APIClient::shared()
    // The device token, read afresh on every call; empty: the keychain's
    // "deviceToken".
    std::function<std::optional<QString>()> token;
    std::chrono::milliseconds uploadRetryDelay{300};  // raw uploads' wait before their one retry
};

// The content library's one gateway to the booth service: the account's
// templates, the template, overlay and layout libraries, colour filters, AI
// prompts, sticker sets and attract screens. It keeps nothing between calls:
// each builds one request from its arguments and the device token, sends
// it, and returns the decoded answer. Without a token a call throws
// APIError::unauthorized and sends nothing. Ids are sent as one path
// segment each.
class ContentStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The content library has one store.")
public:
    using Options = ContentStoreOptions;
    using CreateTemplateRequest = ContentStoreCreateTemplateRequest;
    using TemplateBackgroundRemovalUpdate = ContentStoreTemplateBackgroundRemovalUpdate;
    using CopyOverlayRequest = ContentStoreCopyOverlayRequest;
    using RenameRequest = ContentStoreRenameRequest;
    using CreateAiPromptRequest = ContentStoreCreateAiPromptRequest;
    using CreateStickerSetRequest = ContentStoreCreateStickerSetRequest;
    using CreateAttractScreenRequest = ContentStoreCreateAttractScreenRequest;
    using UpdateAttractScreenVideoRequest = ContentStoreUpdateAttractScreenVideoRequest;
    using AttractImageElement = ContentStoreAttractImageElement;
    using UpdateAttractScreenElementsRequest = ContentStoreUpdateAttractScreenElementsRequest;
    using UseAttractVariantRequest = ContentStoreUseAttractVariantRequest;
    using TemplatesEnvelope = ContentStoreTemplatesEnvelope;
    using TemplateEnvelope = ContentStoreTemplateEnvelope;
    using LibraryTemplatesEnvelope = ContentStoreLibraryTemplatesEnvelope;
    using AiPromptsEnvelope = ContentStoreAiPromptsEnvelope;
    using AiPromptEnvelope = ContentStoreAiPromptEnvelope;
    using AttractScreensEnvelope = ContentStoreAttractScreensEnvelope;
    using AttractScreenEnvelope = ContentStoreAttractScreenEnvelope;
    using AttractScreenUploadResponse = ContentStoreAttractScreenUploadResponse;
    using AttractLibraryResponse = ContentStoreAttractLibraryResponse;
    using AttractLibraryAlbum = ::AttractLibraryAlbum;
    using AttractLibraryVariant = ::AttractLibraryVariant;

    explicit ContentStore(Options options = Options(), QObject* parent = nullptr);

    static ContentStore& shared();

    // Templates and the template library.
    QCoro::Task<QList<RemoteTemplate>> fetchTemplates();
    QCoro::Task<RemoteTemplate> createTemplate(QString name, qint64 width, qint64 height);
    QCoro::Task<void> deleteTemplate(QString id);
    // "search" only when not empty (untrimmed), "cursor" whenever given.
    QCoro::Task<std::pair<QList<RemoteTemplate>, std::optional<QString>>> fetchLibraryTemplates(
        QString search, std::optional<QString> cursor);
    QCoro::Task<RemoteTemplate> useLibraryTemplate(QString id);
    QCoro::Task<RemoteTemplate> updateTemplateBackgroundRemoval(QString id, TemplateBackgroundRemovalUpdate update);

    // Overlay and photo-layout libraries.
    QCoro::Task<OverlayLibraryResponse> fetchOverlayLibrary(std::optional<QString> type);
    QCoro::Task<RemoteTemplate> copyOverlayFromLibrary(QString id, QString type);
    QCoro::Task<LayoutLibraryResponse> fetchLayoutLibrary(bool squareOnly);

    // Colour filters.
    QCoro::Task<QList<FilterItem>> fetchFilters();
    QCoro::Task<FilterItem> uploadFilter(QString name, QByteArray cubeData);
    QCoro::Task<void> renameFilter(QString id, QString name);
    QCoro::Task<void> deleteFilter(QString id);

    // AI prompts.
    QCoro::Task<QList<RemoteAiPrompt>> fetchAiPrompts(std::optional<QString> scope);
    QCoro::Task<RemoteAiPrompt> createAiPrompt(QString name, QString promptText);
    QCoro::Task<void> deleteAiPrompt(QString id);

    // Sticker sets.
    QCoro::Task<QList<StickerSet>> fetchStickerSets();
    QCoro::Task<StickerSet> createStickerSet(QString name, std::optional<QList<Sticker>> copyingStickers);
    QCoro::Task<void> deleteStickerSet(QString id);
    QCoro::Task<StickerSet> uploadStickerZip(QString id, QByteArray zipData);

    // Attract screens and the attract library.
    QCoro::Task<QList<RemoteAttractScreen>> fetchAttractScreens();
    QCoro::Task<RemoteAttractScreen> createAttractScreen(QString name, QString orientation, qint64 width, qint64 height,
                                                         std::optional<QString> backgroundColor,
                                                         std::optional<QString> backgroundVideoUrl,
                                                         std::optional<bool> liveView);
    QCoro::Task<void> deleteAttractScreen(QString id);
    // `data` in memory, or a file streamed as it is read (reopened for the
    // retry): movies are too large to hold whole.
    QCoro::Task<QString> uploadAttractScreenAsset(QString id, UploadBody data, QString mimeType);
    QCoro::Task<void> setAttractScreenVideo(QString id, QString url);
    QCoro::Task<void> setAttractScreenImage(QString id, QString url, qint64 width, qint64 height);
    QCoro::Task<AttractLibraryResponse> fetchAttractLibrary(QString orientation);
    QCoro::Task<RemoteAttractScreen> useAttractLibraryVariant(QString id);

private:
    // The device token, or APIError::unauthorized.
    QString requireToken() const;
    APIClient& client() const;
    // A raw upload's answer body; see sendRawUpload.
    QCoro::Task<QByteArray> sendUpload(QString path, APIClient::QueryItems query, UploadBody body,
                                       QByteArray contentType, QString failureMessage);

    static QString itemPath(const QString& prefix, const QString& id, const QString& suffix = {});

    Options m_options;
};
