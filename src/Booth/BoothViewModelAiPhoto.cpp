// The AI step of a session: the first shot goes to the service in the
// session's AI style and the answer becomes the session's photo.

#include "Booth/BoothViewModel.h"

#include "Model/BoothSettings.h"
#include "Service/APIClient.h"
#include "Service/AiGenerationClient.h"

#include <QBuffer>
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

}  // namespace

void BoothViewModel::retryAiGeneration() {
    if (m_capturedShots.isEmpty()) {
        setStage(BoothStage::welcome);
        return;
    }
    setAiGenerationError(std::nullopt);
    const QImage shot = m_capturedShots.first();
    QPointer<BoothViewModel> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, shot] {
            if (self) self->generateAiPhoto(shot);
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> BoothViewModel::generateAiPhoto(QImage image) {
    // A session that left the AI step before this turn (a retry followed by
    // a cancel) asks for nothing.
    if (m_stage != BoothStage::generatingAiPhoto) co_return;
    QPointer<BoothViewModel> self(this);
    const std::optional<QString> eventServerID = m_settings->eventServerID();
    const std::optional<RemoteAiPrompt> prompt = m_selectedAiPrompt;
    if (!eventServerID || !prompt) {
        setAiGenerationError(aiUnavailableSentence);
        co_return;
    }
    // Awaited from named locals: g++ 12 destroys a co_await expression's
    // temporaries twice.
    QFuture<QByteArray> encoding = QtConcurrent::run(aiPhotoJpeg, std::move(image));
    const QByteArray jpeg = co_await encoding;
    if (!self) co_return;
    if (jpeg.isEmpty()) {
        setAiGenerationError(aiUnavailableSentence);
        co_return;
    }
    AiGenerationOptions options;
    options.baseURL = m_client->base();
    QCoro::Task<AiGenerationResult> generation =
        AiGenerationClient::generate(*eventServerID, prompt->id, jpeg, std::move(options));
    const AiGenerationResult result = co_await std::move(generation);
    // An answer for a session that has moved on (cancelled, or left the AI
    // step) changes nothing.
    if (!self || self->m_stage != BoothStage::generatingAiPhoto || self->m_selectedAiPrompt != prompt) co_return;
    if (!result.succeeded()) {
        setAiGenerationError(result.error->errorDescription());
        co_return;
    }
    const QImage picture = QImage::fromData(*result.imageData);
    if (picture.isNull()) {
        setAiGenerationError(aiUnreadableSentence);
        co_return;
    }
    setAiGenerationError(std::nullopt);
    m_aiGeneratedImage = picture;
    finishAiPhoto(picture);
}

void BoothViewModel::finishAiPhoto(const QImage& image) {
    // The picture as the session's photo; laying it into the event's
    // template comes with the AI step's compositing.
    setCapturedMedia(CapturedMedia(MediaKind::photo(image), now()));
    setGifVariant(std::nullopt);
    setStage(BoothStage::review);
}
