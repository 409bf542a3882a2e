// The AI step of a session: the first shot goes to the service in the
// session's AI style and the answer becomes the session's photo.

#include "Booth/BoothViewModel.h"

#include "Core/DebugLog.h"
#include "Model/BoothSettings.h"
#include "Service/APIClient.h"
#include "Service/AiGenerationClient.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

namespace {

const QString aiUnavailableSentence = QStringLiteral("AI photos aren't available for this event.");
const QString aiUnreadableSentence = QStringLiteral("The AI photo came back in a format we couldn't read.");

// JPEG at quality 0.9; empty when the image cannot be encoded.
QByteArray aiPhotoJpeg(const QImage& image) {
    if (image.isNull()) return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    return writer.write(image) ? buffer.data() : QByteArray();
}

// The service's picture, decoded with a bound on its size: a picture whose
// header claims more pixels than this is not decoded at all (Qt's own
// allocation limit still guards formats that do not say). Null when the
// bytes are not a readable picture.
constexpr qint64 aiAnswerPixelLimit = 64LL * 1000 * 1000;

QImage decodeAiAnswer(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > aiAnswerPixelLimit) return {};
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

}  // namespace

namespace BoothCompose {
// Defined with the composing.
RemoteTemplate layoutTemplate(const RemoteTemplate& base, const RemoteAiTemplateLayout& layout);
}  // namespace BoothCompose

void BoothViewModel::retryAiGeneration() {
    if (m_capturedShots.isEmpty()) {
        setStage(BoothStage::welcome);
        return;
    }
    // A second tap while the first request runs asks for nothing more.
    if (m_aiRequestGeneration == m_captureGeneration) return;
    setAiGenerationError(std::nullopt);
    regenerateAiPhotoFromFirstShot();
}

void BoothViewModel::regenerateAiPhotoFromFirstShot() {
    const QImage shot = m_capturedShots.first();
    const quint64 generation = m_captureGeneration;
    // Taken now, so that a second request cannot start before this one does.
    m_aiRequestGeneration = generation;
    QPointer<BoothViewModel> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, shot, generation] {
            if (!self) return;
            if (self->m_aiRequestGeneration == generation) self->m_aiRequestGeneration.reset();
            if (generation != self->m_captureGeneration) return;
            self->generateAiPhoto(shot);
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> BoothViewModel::generateAiPhoto(QImage image) {
    // A session that left the AI step before this turn (a retry followed by
    // a cancel) asks for nothing.
    if (m_stage != BoothStage::generatingAiPhoto) co_return;
    if (m_aiRequestGeneration == m_captureGeneration) co_return;
    QPointer<BoothViewModel> self(this);
    const quint64 generation = m_captureGeneration;
    const std::optional<QString> eventServerID = m_settings->eventServerID();
    const std::optional<RemoteAiPrompt> prompt = m_selectedAiPrompt;
    // Ids that cannot be one path segment ("", ".", "..") are never sent.
    if (!eventServerID || !prompt || !AiGenerationClient::path(*eventServerID, prompt->id)) {
        setAiGenerationError(aiUnavailableSentence);
        co_return;
    }
    m_aiRequestGeneration = generation;
    // Awaited from named locals: g++ 12 destroys a co_await expression's
    // temporaries twice.
    QFuture<QByteArray> encoding = QtConcurrent::run(aiPhotoJpeg, std::move(image));
    const QByteArray jpeg = co_await encoding;
    if (!self) co_return;
    if (generation != m_captureGeneration) {
        if (m_aiRequestGeneration == generation) m_aiRequestGeneration.reset();
        co_return;
    }
    if (jpeg.isEmpty()) {
        m_aiRequestGeneration.reset();
        setAiGenerationError(aiUnavailableSentence);
        co_return;
    }
    AiGenerationOptions options;
    options.baseURL = m_client->base();
    QCoro::Task<AiGenerationResult> request =
        AiGenerationClient::generate(*eventServerID, prompt->id, jpeg, std::move(options));
    const AiGenerationResult result = co_await std::move(request);
    if (!self) co_return;
    if (m_aiRequestGeneration == generation) m_aiRequestGeneration.reset();
    // An answer for a session that has moved on (cancelled, retaken, or out
    // of the AI step) changes nothing.
    if (generation != m_captureGeneration || m_stage != BoothStage::generatingAiPhoto ||
        m_selectedAiPrompt != prompt) {
        DebugLog::log(QStringLiteral("DEBUG: AI photo dropped — the capture it belonged to has ended"));
        co_return;
    }
    if (!result.succeeded()) {
        setAiGenerationError(result.error->errorDescription());
        co_return;
    }
    // Decoded on a worker: a large answer would hold the GUI thread.
    m_aiRequestGeneration = generation;
    QFuture<QImage> decoding = QtConcurrent::run(decodeAiAnswer, *result.imageData);
    const QImage picture = co_await decoding;
    if (!self) co_return;
    if (m_aiRequestGeneration == generation) m_aiRequestGeneration.reset();
    if (generation != m_captureGeneration || m_stage != BoothStage::generatingAiPhoto) co_return;
    if (picture.isNull()) {
        setAiGenerationError(aiUnreadableSentence);
        co_return;
    }
    setAiGenerationError(std::nullopt);
    m_aiGeneratedImage = picture;
    finishAiPhoto(picture, *prompt);
}

void BoothViewModel::finishAiPhoto(const QImage& image, const RemoteAiPrompt& prompt) {
    if (m_isAiCardsCapture) {
        finishAiCardsPhoto(image);
        return;
    }
    if (const std::optional<RemoteTemplate>& design = m_settings->remoteTemplate()) {
        const std::optional<RemoteAiTemplateLayout>& layout =
            prompt.aspectRatio == QLatin1String("landscape") ? design->aiLandscapeLayout : design->aiPortraitLayout;
        if (layout) {
            composeWithRemoteTemplate(BoothCompose::layoutTemplate(*design, *layout), {image}, false);
            return;
        }
        if (design->photoSlotElements().size() <= 1) {
            composeWithRemoteTemplate(*design, {image}, false);
            return;
        }
    }
    // The picture alone.
    setCapturedMedia(CapturedMedia(MediaKind::photo(image), now()));
    setGifVariant(std::nullopt);
    if (m_settings->disableLooksGoodScreen()) acceptCapture();
    else setStage(BoothStage::review);
}

RemoteTemplate BoothViewModel::aiCardsTemplate() const {
    RemoteTemplate card;
    card.id = QStringLiteral("ai-card-layout");
    card.name = QStringLiteral("AI Card");
    card.width = 1800;
    card.height = 1200;
    const std::optional<RemoteTemplate>& design = m_settings->remoteTemplate();
    card.printerBrand = design ? design->printerBrand : std::nullopt;
    card.printerModel = design ? design->printerModel : std::nullopt;
    card.padding = design ? design->padding : QString();
    card.printTwoPerPage = false;
    card.backgroundColor = QStringLiteral("#ffffff");
    card.elements = {RemoteTemplateElement::newPhotoSlot(39, 39, 791, 1122, 0),
                     RemoteTemplateElement::newPhotoSlot(970, 39, 791, 1122, 1)};
    card.backgroundRemovalEnabled = false;
    card.backgroundRemovalMode = QStringLiteral("ai");
    card.backgroundRemovalSmoothness = 0;
    card.backgroundRemovalSensitivity = 0;
    card.backgroundSelectionMode = QStringLiteral("cycle");
    card.glamEnabled = false;
    card.glamIntensity = 50;
    card.glamAutoTone = true;
    card.glamBwOnly = false;
    return card;
}

void BoothViewModel::finishAiCardsPhoto(const QImage& image) {
    // Never reviewed: the card goes straight on to the hand-off.
    composeWithRemoteTemplate(aiCardsTemplate(), {image, image}, true);
}
