// The end of the session: every file it produced goes to the upload queue,
// in a fixed order and with its labels, then the surveys, the share screen
// and "Done". JPEG encoding and the reading of movie files run on the worker
// pool; the records are queued on the GUI thread in order once all are ready.

#include "Booth/BoothViewModel.h"

#include "Core/DebugLog.h"
#include "Core/UuidText.h"
#include "Media/PhotoExporter.h"
#include "Media/TemplateCompositor.h"
#include "Model/BoothSettings.h"
#include "Model/EventReportBodies.h"
#include "Service/UploadQueue.h"

#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

namespace BoothUpload {

constexpr double uploadJpegQuality = 0.9;

// Gives nothing for a URL that is not local or a file that cannot be opened or fully read. An
// empty file is still a result, with no bytes.
std::optional<QByteArray> readWholeFile(const QUrl& url) {
    if (!url.isLocalFile()) return std::nullopt;
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray data = file.readAll();
    // `readAll` returns whatever it got before an error, so without this check a truncated movie
    // would pass as complete.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return data;
}

// One file to queue.
struct QueuedFile {
    QByteArray data;
    QString mediaType;
    QString fileExtension;
    bool isOriginal = false;
    bool isBoomerang = false;
    // Filled only for the main photo of a capture that has a template.
    std::optional<QString> templateID;
    // Not passed to the queue. It marks the record whose ID becomes the GIF variant's media ID,
    // and stands last so that the shorter initialisers leave it false.
    bool isGifVariant = false;
};

}  // namespace BoothUpload

// Uses the queue set on this object if there is one, otherwise the shared one.
UploadQueue& BoothViewModel::uploadQueue() const { return m_uploadQueue ? *m_uploadQueue : UploadQueue::shared(); }

// Hands the capture over once, then picks the next screen. With no captured media the hand-off has
// nothing to do and the flow still moves on.
QCoro::Task<void> BoothViewModel::finishCaptureFlow() {
    QPointer<BoothViewModel> self(this);
    const quint64 generation = m_captureGeneration;
    if (m_capturedMedia) {
        // One hand-off per capture: a second tap that reaches here is ignored.
        if (m_enqueuedCaptureIDs.contains(m_capturedMedia->id())) {
            DebugLog::log(QStringLiteral("DEBUG: finishCaptureFlow() ignored — capture ") +
                          uuidText(m_capturedMedia->id()) + QStringLiteral(" already handed off"));
            co_return;
        }
        // Recorded before the first `co_await`. A second tap during encoding would otherwise find
        // no entry and queue the files twice.
        m_enqueuedCaptureIDs.insert(m_capturedMedia->id());
    }
    co_await enqueueUpload();
    // While suspended, the object may have been destroyed or the session left. `self` is tested
    // before any member is used, and a stale flow must not change the stage of a newer session.
    // The same check in `enqueueUpload` ends only that coroutine, so it is repeated here.
    if (!self || !self->isCurrentCapture(generation, "upload hand-off")) co_return;
    if (m_settings->postCaptureSurveyEnabled() && !m_settings->postCaptureSurveyFields().isEmpty()) {
        setStage(BoothStage::postCaptureSurvey);
        co_return;
    }
    proceedToShareOrSurvey();
}

// Works in three steps: copy the inputs, build the bytes on the worker pool, then queue the
// records back on this object. Without captured media or an event it ends at once.
QCoro::Task<void> BoothViewModel::enqueueUpload() {
    using BoothUpload::QueuedFile;
    const std::optional<QString> eventServerID = m_settings->eventServerID();
    if (!m_capturedMedia || !eventServerID) co_return;
    QPointer<BoothViewModel> self(this);
    const quint64 generation = m_captureGeneration;

    // Everything the worker needs is copied into locals here. The lambda captures these by value
    // and touches no member, so the session can be reset while it runs.
    const CapturedMedia media = *m_capturedMedia;
    const QList<QImage> shots = m_capturedShots;
    const std::optional<RemoteTemplate> design = m_settings->remoteTemplate();
    const bool videoSaveOriginal = m_settings->videoSaveOriginal();
    const bool uploadOriginals = m_settings->uploadOriginalPhotos();
    const bool cropOriginals = m_settings->cropOriginalPhotos() == QLatin1String("matchTemplate");
    const std::optional<QUrl> originalVideo = m_originalVideoURL;
    const std::optional<QImage> aiImage = m_isAiCardsCapture ? m_aiGeneratedImage : std::nullopt;
    const std::optional<CapturedMedia> gifVariant = m_gifVariant;
    const bool isBoomerang = m_capturedIsBoomerang;

    // Every file's bytes, in queue order; nothing at all when the main file
    // cannot be made.
    auto encoding = QtConcurrent::run([=] {
        QList<QueuedFile> out;
        QueuedFile main;
        if (const MediaKind::Photo* photo = media.kind().asPhoto()) {
            const std::optional<QByteArray> jpeg = PhotoExporter::jpegData(photo->image, BoothUpload::uploadJpegQuality);
            // An empty list is the signal that the main file failed, and then none of the extras
            // are queued either.
            if (!jpeg) return out;
            // None or one shot is labelled "photo", two or more "photo_collage".
            main = {*jpeg, shots.size() < 2 ? QStringLiteral("photo") : QStringLiteral("photo_collage"),
                    QStringLiteral("jpg"), false, false, design ? std::optional<QString>(design->id) : std::nullopt};
        } else if (const MediaKind::Gif* gif = media.kind().asGif()) {
            main = {gif->data, QStringLiteral("gif"), QStringLiteral("gif"), false, false, std::nullopt};
        } else if (const MediaKind::Video* video = media.kind().asVideo()) {
            const std::optional<QByteArray> data = BoothUpload::readWholeFile(video->url);
            if (!data) return out;
            main = {*data, QStringLiteral("video"), QStringLiteral("mov"), false, isBoomerang, std::nullopt};
        }
        // The main file must come first, because the queueing loop takes the record at index 0 as
        // the one whose status is followed.
        out << main;
        if (main.mediaType == QLatin1String("video") && videoSaveOriginal && originalVideo) {
            // Unlike the main clip, an original that cannot be read is just left out and the rest
            // still goes up.
            if (const std::optional<QByteArray> data = BoothUpload::readWholeFile(*originalVideo))
                out << QueuedFile{*data, QStringLiteral("video"), QStringLiteral("mov"), true, false, std::nullopt};
        }
        const bool isPhoto = main.mediaType == QLatin1String("photo") || main.mediaType == QLatin1String("photo_collage");
        if (isPhoto && uploadOriginals) {
            for (qsizetype i = 0; i < shots.size(); ++i) {
                QImage shot = shots.at(i);
                if (cropOriginals && design) {
                    // The shot's index is passed along with the template. If no crop comes back,
                    // the uncropped shot is uploaded.
                    if (std::optional<QImage> cropped = TemplateCompositor::croppedToMatchTemplate(shot, *design, i))
                        shot = std::move(*cropped);
                }
                if (const std::optional<QByteArray> jpeg = PhotoExporter::jpegData(shot, BoothUpload::uploadJpegQuality))
                    out << QueuedFile{*jpeg, QStringLiteral("photo"), QStringLiteral("jpg"), true, false, std::nullopt};
            }
        }
        // Marked as an original, like the single shots, and without a template ID. It is set only
        // for an AI cards capture.
        if (aiImage) {
            if (const std::optional<QByteArray> jpeg = PhotoExporter::jpegData(*aiImage, BoothUpload::uploadJpegQuality))
                out << QueuedFile{*jpeg, QStringLiteral("photo"), QStringLiteral("jpg"), true, false, std::nullopt};
        }
        if (isPhoto && gifVariant) {
            if (const MediaKind::Gif* gif = gifVariant->kind().asGif())
                out << QueuedFile{gif->data, QStringLiteral("gif"), QStringLiteral("gif"), false, false, std::nullopt, true};
        }
        return out;
    });
    const QList<QueuedFile> files = co_await encoding;
    // Checked again after the wait, before any member is read. The loop below does not suspend, so
    // the files of a capture are queued in one go.
    if (!self || !self->isCurrentCapture(generation, "upload hand-off")) co_return;
    if (files.isEmpty()) {
        DebugLog::log(QStringLiteral("DEBUG: enqueueUpload could not produce data for capture ") + uuidText(media.id()));
        co_return;
    }

    const bool keepLocalCopy = m_settings->boothType() != QLatin1String("Virtual");
    UploadQueue& queue = uploadQueue();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QueuedFile& file = files.at(i);
        const BoothMedia record =
            queue.enqueue(file.data, file.mediaType, file.fileExtension, *eventServerID, m_currentSessionID,
                          media.capturedAt(), file.isOriginal, keepLocalCopy, file.isBoomerang, file.templateID);
        // Only the main file's ID is kept here, and `uploadStatus` reports on that record alone,
        // not on the originals or the GIF variant.
        if (i == 0) setLastEnqueuedMediaID(record.id);
        if (file.isGifVariant) setGifVariantMediaID(record.id);
    }
}

// A survey that is enabled but has no questions is skipped, so the guest never meets an empty
// form.
void BoothViewModel::proceedToShareOrSurvey() {
    if (m_settings->sharingSurveyEnabled() && !m_settings->sharingSurveyQuestions().isEmpty())
        setStage(BoothStage::sharingSurvey);
    else setStage(BoothStage::share);
}

// The answers are sent off without waiting, and the share screen follows whether or not they
// arrive.
void BoothViewModel::continuePastSharingSurvey(const QList<SharingSurveyAnswer>& answers) {
    submitSharingSurveyResponse(answers);
    setStage(BoothStage::share);
}

void BoothViewModel::finishAndReturnToWelcome() {
    DebugLog::log(QStringLiteral("DEBUG: Done tapped — finishAndReturnToWelcome() start"));
    // A queued clip lives on in the queue's own copy; the session's
    // temporary files go with the session.
    if (m_capturedMedia && m_enqueuedCaptureIDs.contains(m_capturedMedia->id())) {
        // Files are deleted only for a capture whose ID was recorded at hand-off. This must run
        // before `m_capturedMedia` is cleared below, since the path comes from it.
        if (const MediaKind::Video* video = m_capturedMedia->kind().asVideo()) {
            if (video->url.isLocalFile()) QFile::remove(video->url.toLocalFile());
            if (m_originalVideoURL && m_originalVideoURL->isLocalFile()) QFile::remove(m_originalVideoURL->toLocalFile());
            m_originalVideoURL.reset();
        }
    }
    // Makes coroutines still waiting on this capture fail their `isCurrentCapture` check, so they
    // cannot change the stage after the return to the start screen.
    bumpCaptureGeneration();
    m_capturedShots.clear();
    setCapturedShotsPreview({});
    setCapturedMedia(std::nullopt);
    setGifVariant(std::nullopt);
    setGifVariantMediaID(std::nullopt);
    setAppliedStickers({});
    // From here on `uploadStatus` has no record to ask about and returns nothing.
    setLastEnqueuedMediaID(std::nullopt);
    // A shot still on show would otherwise appear over the start screen.
    setJustCapturedPreview(std::nullopt);
    setStage(BoothStage::welcome);
    DebugLog::log(QStringLiteral("DEBUG: finishAndReturnToWelcome() end, stage=welcome"));
}

// Asks the queue on each call and keeps no copy of the status.
std::optional<BoothMedia::Status> BoothViewModel::uploadStatus() const {
    if (!m_lastEnqueuedMediaID) return std::nullopt;
    return uploadQueue().status(*m_lastEnqueuedMediaID);
}
