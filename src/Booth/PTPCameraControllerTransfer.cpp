// Listing the card, object sizes and transfers, and finding and fetching the
// object a capture or a recording has just written.

#include "PTPCameraControllerInternal.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace std::chrono_literals;

namespace {

// Bytes asked for per GetPartialObject: 0x40000 is 262144, or 256 KiB.
constexpr quint32 ptpChunkSize = 0x40000;
// Room reserved up front for an object; a larger one grows as it comes.
constexpr qsizetype ptpReservationLimit = 256 * 1024 * 1024;

// Format codes that downloadNewObjectByListing passes over, so that a raw file written beside the
// picture is not delivered in its place.
bool isPTPVendorRawFormat(quint16 format) { return format == 0xB101 || format == 0xB103 || format == 0xB108; }

}  // namespace

// False for names with "EOS R" as a whole word, a model number, or RP: "EOS R", "EOS R5" and "EOS
// RP" match. "EOS Rebel" does not, since no word boundary follows its R, and "EOS 90D" does not
// either. An unknown name counts as reliable, so the event is tried first.
bool PTPCameraController::cameraHasReliableCanonEOSObjectAddedEvent(const std::optional<QString>& name) {
    if (!name) return true;
    static const QRegularExpression rSeries(QStringLiteral("\\bEOS R(?:\\d+\\w*|P)?\\b"));
    return !rSeries.match(*name).hasMatch();
}

// Lists a folder and returns the handles together with the folder they lie in. The second value
// can be deeper than the parent passed in, and allFileHandles caches it. A CaptureError or a
// response other than ok gives an empty list, so one unreadable folder does not stop the walk.
QCoro::Task<std::pair<QList<quint32>, quint32>> PTPCameraController::objectHandles(QPointer<PtpDevice> camera,
                                                                                   quint32 storageID, quint32 parent,
                                                                                   int depth) {
    QPointer<PTPCameraController> self(this);
    PTPResponse response;
    try {
        auto ptpAwait1 = gatedTransaction(camera, PTPOperationCode::getObjectHandles, ptpParams(storageID, 0, parent), {},
                                             10.0);
        response = co_await std::move(ptpAwait1);
    } catch (const CaptureError&) {
        PTP_STILL_HERE(self);
        co_return std::pair<QList<quint32>, quint32>{{}, parent};
    }
    PTP_STILL_HERE(self);
    if (response.code != PTPResponseCode::ok) co_return std::pair<QList<quint32>, quint32>{{}, parent};
    const QList<quint32> handles = parseUInt32Array(response.data);
    DebugLog::log(QStringLiteral("DEBUG: PTP GetObjectHandles(parent=%1) contains %2 objects, last 10: %3")
                      .arg(parent)
                      .arg(handles.size())
                      .arg(PTPText::array(handles.mid(std::max<qsizetype>(0, handles.size() - 10)))));
    // A lone child may be a folder, so it is opened, at most depth levels down. With depth 2, A
    // holding only B, B only C, and C 300 files returns those files with C. If the lone child is
    // itself a file, listing it yields nothing and the child is returned with its own folder.
    if (depth > 0 && handles.size() == 1) {
        auto ptpAwait2 = objectHandles(camera, storageID, handles.first(), depth - 1);
        const auto inner = co_await std::move(ptpAwait2);
        PTP_STILL_HERE(self);
        if (!inner.first.isEmpty()) co_return inner;
        co_return std::pair<QList<quint32>, quint32>{handles, parent};
    }
    co_return std::pair<QList<quint32>, quint32>{handles, parent};
}

// Asks for the object's size until the camera reports one. A size of 0 is retried, up to six
// requests with 500 ms after each, so 3 s of pauses at most. Another response code or a short
// answer gives nullopt at once. A CaptureError from the transaction passes through, and the
// callers here catch it.
QCoro::Task<std::optional<quint32>> PTPCameraController::objectSize(QPointer<PtpDevice> camera, quint32 handle) {
    QPointer<PTPCameraController> self(this);
    for (int a = 0; a <= 5; ++a) {
        auto ptpAwait3 = gatedTransaction(camera, PTPOperationCode::getObjectInfo, ptpParams(handle), {}, 10.0);
        const PTPResponse response = co_await std::move(ptpAwait3);
        PTP_STILL_HERE(self);
        // In a PTP ObjectInfo dataset the size is the 32-bit field at byte 8, so reading it takes
        // at least 12 bytes.
        if (response.code == PTPResponseCode::ok && response.data.size() >= 12) {
            const quint32 size = ptpU32At(response.data, 8);
            if (size != 0) {
                DebugLog::log(QStringLiteral("DEBUG: PTP GetObjectInfo(handle=%1) reports size=%2").arg(handle).arg(size));
                co_return size;
            }
            DebugLog::log(QStringLiteral("DEBUG: PTP GetObjectInfo(handle=%1) reports size=0, retrying (attempt %2)")
                              .arg(handle)
                              .arg(a + 1));
            auto ptpAwait4 = sleep(500ms);
            co_await std::move(ptpAwait4);
            PTP_STILL_HERE(self);
            if (a == 5) co_return std::nullopt;
            continue;
        }
        DebugLog::log(QStringLiteral("DEBUG: PTP GetObjectInfo(handle=%1) response=0x%2, %3 bytes")
                          .arg(handle)
                          .arg(PTPText::upperHex(response.code))
                          .arg(response.data.size()));
        co_return std::nullopt;
    }
    co_return std::nullopt;
}

// Fetches the whole object in one GetObject. Only generalError is retried, since a handle just
// announced may not be readable yet: five attempts, with pauses of 300, 600, 900, 1200 and 1500
// ms. Another rejection throws downloadFailed immediately.
QCoro::Task<QByteArray> PTPCameraController::downloadObjectData(QPointer<PtpDevice> camera, quint32 handle,
                                                                 double timeoutSeconds) {
    QPointer<PTPCameraController> self(this);
    for (int a = 0; a <= 4; ++a) {
        auto ptpAwait5 = gatedTransaction(camera, PTPOperationCode::getObject, ptpParams(handle), {}, timeoutSeconds);
        PTPResponse response = co_await std::move(ptpAwait5);
        PTP_STILL_HERE(self);
        if (response.code == PTPResponseCode::ok) co_return std::move(response.data);
        if (response.code != PTPResponseCode::generalError)
            throw CaptureError::downloadFailed(QStringLiteral("Camera rejected the object download (response 0x%1).")
                                                   .arg(PTPText::upperHex(response.code)));
        DebugLog::log(QStringLiteral("DEBUG: PTP GetObject got 0x2002 (handle not ready yet), retrying (attempt %1)")
                          .arg(a + 1));
        auto ptpAwait6 = sleep(std::chrono::milliseconds((a + 1) * 300));
        co_await std::move(ptpAwait6);
        PTP_STILL_HERE(self);
        if (a == 4)
            throw CaptureError::downloadFailed(QStringLiteral("Camera rejected the object download (response 0x2002)."));
    }
    throw CaptureError::downloadFailed(QStringLiteral("Camera rejected the object download (response 0x2002)."));
}

// Fetches the object piece by piece with GetPartialObject, which needs the size in advance from
// objectSize. 600000 bytes are asked for as 262144, 262144 and 75712. A piece that fails throws
// and the part collected so far is dropped; nothing is retried here.
QCoro::Task<QByteArray> PTPCameraController::downloadObjectDataChunked(QPointer<PtpDevice> camera, quint32 handle,
                                                                        quint32 totalSize) {
    QPointer<PTPCameraController> self(this);
    QByteArray buffer;
    if (totalSize == 0) co_return buffer;
    // The camera's size is not trusted for more than a bounded reservation.
    buffer.reserve(std::min<qsizetype>(qsizetype(totalSize), ptpReservationLimit));
    // 64 bits wide, so adding a piece near the 4 GiB end of a quint32 size cannot wrap and keep
    // the loop going.
    quint64 offset = 0;
    while (true) {
        const quint32 count = quint32(std::min<quint64>(quint64(totalSize) - offset, ptpChunkSize));
        auto ptpAwait7 = gatedTransaction(camera, PTPOperationCode::getPartialObject,
                                                         ptpParams(handle, quint32(offset), count), {}, 25.0);
        PTPResponse response = co_await std::move(ptpAwait7);
        PTP_STILL_HERE(self);
        // An empty piece is an error even with an ok code: offset would not move and the same
        // request would repeat for ever.
        if (response.code != PTPResponseCode::ok || response.data.isEmpty())
            throw CaptureError::downloadFailed(QStringLiteral("GetPartialObject failed at offset %1 (response 0x%2).")
                                                   .arg(offset)
                                                   .arg(PTPText::upperHex(response.code)));
        // A piece longer than asked for is cut: the object ends at its size.
        const qsizetype take = qsizetype(std::min<quint64>(quint64(response.data.size()), quint64(totalSize) - offset));
        buffer.append(response.data.constData(), take);
        // Advances by what arrived, not by what was asked. A shorter piece just makes the next
        // request begin where it ended.
        offset += quint64(response.data.size());
        if (offset >= totalSize) co_return buffer;
    }
}

// Returns the handles of the files on the card, by one of two routes. The quick one lists the
// folders remembered from an earlier walk; the full walk finds the folders again and refreshes
// that memory. Rejected requests in the walk end in an empty list, while a CaptureError there goes
// to the caller.
QCoro::Task<QList<quint32>> PTPCameraController::allFileHandles(QPointer<PtpDevice> camera, bool forceFullWalk) {
    QPointer<PTPCameraController> self(this);
    // The quick route costs one transaction per remembered folder, but cannot see a folder the
    // camera has created since. forceFullWalk exists for that case.
    if (!forceFullWalk && m_cachedCardStorageID && !m_cachedFileFolders.isEmpty()) {
        const quint32 storage = *m_cachedCardStorageID;
        const QList<quint32> folders = m_cachedFileFolders;
        QList<quint32> collected;
        bool failed = false;
        PTPResponse response;
        // Index loops: gcc 12 mishandles range-for loops across a suspension.
        for (qsizetype f = 0; f < folders.size(); ++f) {
            try {
                auto ptpAwait8 = gatedTransaction(camera, PTPOperationCode::getObjectHandles,
                                                     ptpParams(storage, 0, folders.at(f)), {}, 10.0);
                response = co_await std::move(ptpAwait8);
            } catch (const CaptureError&) {
                failed = true;
            }
            PTP_STILL_HERE(self);
            // One failed folder spoils the whole listing. A partial one would look complete to
            // callers that take the last handles as the newest.
            if (failed || response.code != PTPResponseCode::ok) {
                failed = true;
                break;
            }
            collected.append(parseUInt32Array(response.data));
        }
        // An empty result is no answer either: the folders may be gone or emptied. In both cases
        // the memory is dropped and the full walk below starts over.
        if (!failed && !collected.isEmpty()) co_return collected;
        m_cachedCardStorageID.reset();
        m_cachedFileFolders.clear();
    }

    auto ptpAwait9 = gatedTransaction(camera, PTPOperationCode::getStorageIDs, {}, {}, 10.0);
    const PTPResponse stores = co_await std::move(ptpAwait9);
    PTP_STILL_HERE(self);
    if (stores.code != PTPResponseCode::ok) co_return QList<quint32>{};
    const QList<quint32> storageIDs = parseUInt32Array(stores.data);
    DebugLog::log(QStringLiteral("DEBUG: PTP GetStorageIDs returned ") + PTPText::array(storageIDs));
    if (storageIDs.isEmpty()) co_return QList<quint32>{};
    // Only the first storage is walked, so files on a second card do not show up in the result.
    const quint32 storage = storageIDs.first();
    // As the parent, 0xFFFFFFFF is PTP's way to ask for the objects at the root of the storage.
    auto ptpAwait10 = gatedTransaction(camera, PTPOperationCode::getObjectHandles, ptpParams(storage, 0, 0xFFFFFFFFu), {}, 10.0);
    const PTPResponse top = co_await std::move(ptpAwait10);
    PTP_STILL_HERE(self);
    if (top.code != PTPResponseCode::ok) co_return QList<quint32>{};
    const QList<quint32> topLevel = parseUInt32Array(top.data);
    DebugLog::log(QStringLiteral("DEBUG: PTP GetObjectHandles(storageID=%1) top level: %2")
                      .arg(storage)
                      .arg(PTPText::array(topLevel)));
    QList<quint32> result;
    QList<quint32> folders;
    std::pair<QList<quint32>, quint32> found;
    // Each top-level entry is followed up to two single-child levels down. An entry that yields
    // nothing, such as an empty folder, is neither listed nor remembered.
    for (qsizetype t = 0; t < topLevel.size(); ++t) {
        auto ptpAwait11 = objectHandles(camera, storage, topLevel.at(t), 2);
        found = co_await std::move(ptpAwait11);
        PTP_STILL_HERE(self);
        if (found.first.isEmpty()) continue;
        folders.append(found.second);
        result.append(found.first);
    }
    // Remembered only when some folder held files, because the quick route needs at least one
    // folder to list.
    if (!folders.isEmpty()) {
        m_cachedCardStorageID = storage;
        m_cachedFileFolders = folders;
    }
    co_return result;
}

// Takes the last entry that is not a folder, first from the media files and then from the general
// contents. Newest means last in the device's own order; no dates are compared. A null camera or a
// catalog without files gives nullopt.
std::optional<PtpCameraItem> PTPCameraController::newestCameraFile(PtpDevice* camera) {
    const QList<PtpCameraItem> media = camera ? camera->mediaFiles() : QList<PtpCameraItem>{};
    const QList<PtpCameraItem> top = camera ? camera->contents() : QList<PtpCameraItem>{};
    DebugLog::log(QStringLiteral("DEBUG: PTP newestCameraFile: mediaFiles.count=%1, contents.count=%2")
                      .arg(media.size())
                      .arg(top.size()));
    for (qsizetype i = media.size() - 1; i >= 0; --i)
        if (!media.at(i).isFolder()) return media.at(i);
    for (qsizetype i = top.size() - 1; i >= 0; --i)
        if (!top.at(i).isFolder()) return top.at(i);
    return std::nullopt;
}

// Finds the new object by comparing listings: a handle missing from baseline counts as new, so
// baseline must be taken before the shot. It polls, with 100 ms between rounds, until a usable
// object is downloaded or the time is up.
QCoro::Task<PTPCameraController::LocatedObject> PTPCameraController::downloadNewObjectByListing(
    QPointer<PtpDevice> camera, QList<quint32> baseline, double timeoutSeconds) {
    QPointer<PTPCameraController> self(this);
    const qint64 start = now();
    // now() counts in milliseconds, so a timeout of 20.0 becomes start + 20000. The deadline is
    // tested at the top of a round only, and a transfer begun before it may run past it.
    const qint64 deadline = start + qint64(timeoutSeconds * 1000.0);
    const QSet<quint32> before(baseline.begin(), baseline.end());
    // Raw files already recognised. They stay on the card, and without this set each poll would
    // ask for their info again.
    QSet<quint32> passedOver;
    int polls = 0;
    while (true) {
        if (now() >= deadline) throw CaptureError::timedOut();
        ++polls;
        // Polls 8, 16, 24 and so on walk the whole card once 2 s have passed. This finds a shot
        // that went into a new folder, which the remembered folders would miss.
        const bool force = polls > 1 && now() - start > 2000 && polls % 8 == 0;
        auto ptpAwait12 = allFileHandles(camera, force);
        const QList<quint32> listing = co_await std::move(ptpAwait12);
        PTP_STILL_HERE(self);
        QList<quint32> fresh;
        for (quint32 handle : listing)
            if (!before.contains(handle) && !passedOver.contains(handle)) fresh.append(handle);
        // Later handles are tried first, as the likeliest to be the latest object.
        for (qsizetype i = fresh.size() - 1; i >= 0; --i) {
            const quint32 handle = fresh.at(i);
            auto ptpAwait13 = gatedTransaction(camera, PTPOperationCode::getObjectInfo, ptpParams(handle), {}, 10.0);
            const PTPResponse info = co_await std::move(ptpAwait13);
            PTP_STILL_HERE(self);
            // Not marked as passed over: an object the camera is still writing may answer properly
            // in the next round.
            if (info.code != PTPResponseCode::ok || info.data.size() < 12) continue;
            // The object format is the 16-bit field at byte 4 of the same dataset.
            const quint16 format = ptpU16At(info.data, 4);
            if (isPTPVendorRawFormat(format)) {
                passedOver.insert(handle);
                continue;
            }
            std::optional<quint32> size;
            try {
                auto ptpAwait14 = objectSize(camera, handle);
                size = co_await std::move(ptpAwait14);
            } catch (const CaptureError&) {
                size.reset();
            }
            PTP_STILL_HERE(self);
            // No size yet, so this handle too is left for a later round.
            if (!size || *size == 0) continue;
            // A CaptureError from this transfer is not caught here and ends the search, unlike a
            // failed size query, which only skips the handle.
            auto ptpAwait15 = downloadObjectDataChunked(camera, handle, *size);
            QByteArray data = co_await std::move(ptpAwait15);
            PTP_STILL_HERE(self);
            DebugLog::log(QStringLiteral("DEBUG: PTP listing capture: new handle=%1 format=0x%2 %3 bytes after %4 ms (%5 listing poll(s))")
                              .arg(handle)
                              .arg(QString::number(format, 16))
                              .arg(data.size())
                              .arg(now() - start)
                              .arg(polls));
            co_return LocatedObject{CanonEOSObjectAddedEvent{handle, QString()}, std::move(data)};
        }
        auto ptpAwait16 = sleep(100ms);
        co_await std::move(ptpAwait16);
        PTP_STILL_HERE(self);
    }
}

// Looks for the new object in three ways, each when the one before has failed: the camera's
// ObjectAdded event, the device's file catalog, and the raw handle listing. The baseline name
// keeps the latter two from returning the file that was newest before the shot.
QCoro::Task<PTPCameraController::LocatedObject> PTPCameraController::waitForAndDownloadNewObject(
    QPointer<PtpDevice> camera, std::optional<QString> baselineFilename) {
    QPointer<PTPCameraController> self(this);
    std::exception_ptr eventFailure;
    // With a null camera or an unknown name the event route is taken.
    if (cameraHasReliableCanonEOSObjectAddedEvent(camera ? camera->name() : std::nullopt)) {
        try {
            // The event gets 8 s to arrive, and the download after it has 90 s. A CaptureError
            // from either one leads to the fallbacks instead of the caller.
            auto ptpAwait17 = waitForCanonEOSObjectAdded(camera, 8.0);
            const CanonEOSObjectAddedEvent event = co_await std::move(ptpAwait17);
            PTP_STILL_HERE(self);
            auto ptpAwait18 = downloadObjectData(camera, event.handle, 90.0);
            QByteArray data = co_await std::move(ptpAwait18);
            PTP_STILL_HERE(self);
            DebugLog::log(QStringLiteral("DEBUG: PTP ObjectAdded event succeeded, handle=%1 filename=%2, downloaded %3 bytes")
                              .arg(event.handle)
                              .arg(event.filename)
                              .arg(data.size()));
            co_return LocatedObject{event, std::move(data)};
        } catch (const CaptureError&) {
            eventFailure = std::current_exception();
        }
    } else {
        // On bodies without a reliable event the 8 s wait is skipped. A timeout is filled in so
        // that the log line below has a reason to print for both cases.
        eventFailure = std::make_exception_ptr(CaptureError::timedOut());
    }
    PTP_STILL_HERE(self);
    DebugLog::log(QStringLiteral("DEBUG: PTP ObjectAdded event path failed (") + PTPText::of(eventFailure) +
                  QStringLiteral("), falling back"));

    // A catalog file counts as new if it has a name that differs from the baseline. With no
    // baseline a name alone is enough.
    const auto advanced = [&baselineFilename](const std::optional<PtpCameraItem>& file) {
        return file && !file->name.isEmpty() && (!baselineFilename || file->name != *baselineFilename);
    };
    std::optional<PtpCameraItem> file = newestCameraFile(camera);
    // The catalog can lag behind the card, so it gets up to six pauses of 400 ms, 2.4 s in all, to
    // move on. Without a baseline there is nothing to compare with and the first reading stands.
    if (baselineFilename) {
        for (int pause = 0; pause < 6 && !advanced(file); ++pause) {
            auto ptpAwait19 = sleep(400ms);
            co_await std::move(ptpAwait19);
            PTP_STILL_HERE(self);
            file = newestCameraFile(camera);
        }
    }
    // An empty catalog leaves the raw listing as the last way; its errors go to the caller.
    if (!file) {
        auto ptpAwait20 = downloadBestRawObject(camera, baselineFilename);
        co_return co_await std::move(ptpAwait20);
    }
    if (baselineFilename && file->name == *baselineFilename) {
        DebugLog::log(QStringLiteral("DEBUG: PTP newestCameraFile never advanced past the pre-capture baseline (") +
                      *baselineFilename + QStringLiteral(") — trying the raw PTP folder listing before trusting it"));
        try {
            auto ptpAwait21 = downloadBestRawObject(camera, baselineFilename);
            LocatedObject best = co_await std::move(ptpAwait21);
            // Returned from inside the try block, so reaching the code after the handler means
            // that the raw listing failed as well.
            co_return best;
        } catch (const CaptureError&) {
        }
        PTP_STILL_HERE(self);
        // The catalog file is the photo from before the shot: it is never
        // handed back as the new one.
        throw CaptureError::timedOut();
    }
    bool fileFailed = false;
    try {
        auto ptpAwait22 = downloadFile(*file);
        QByteArray data = co_await std::move(ptpAwait22);
        PTP_STILL_HERE(self);
        DebugLog::log(QStringLiteral("DEBUG: native requestDownloadFile fallback succeeded, %1 bytes").arg(data.size()));
        // The catalog route knows a name but no PTP handle, hence the 0. The name lets
        // runRecordingDownload derive the saved file's name.
        co_return LocatedObject{CanonEOSObjectAddedEvent{0, file->name}, std::move(data)};
    } catch (const CaptureError&) {
        fileFailed = true;
    }
    PTP_STILL_HERE(self);
    Q_UNUSED(fileFailed)
    auto ptpAwait23 = downloadBestRawObject(camera, baselineFilename);
    co_return co_await std::move(ptpAwait23);
}

// Turns the device's callback download into something that can be awaited, and returns the bytes.
// The file the device saves is only a stopover: it is read into memory and removed, also when
// reading fails. It uses m_camera, not a camera passed in by the caller.
QCoro::Task<QByteArray> PTPCameraController::downloadFile(PtpCameraItem file) {
    QPointer<PTPCameraController> self(this);
    QPointer<PtpDevice> device = m_camera;
    if (!device) throw CaptureError::downloadFailed(QStringLiteral("The camera was disconnected."));
    // One download at a time: an overlapping request fails instead of
    // leaving the earlier one waiting for ever.
    if (m_downloadCompletion) throw CaptureError::downloadFailed(QStringLiteral("Another download is in progress."));
    std::shared_ptr<PTPTask> waiting = PTPTask::make();
    // Marks the download as running until the callback or the code after the wait clears it. It
    // also keeps the task alive together with this coroutine.
    m_downloadCompletion = waiting;
    // The callback holds the task weakly. If it comes after the coroutine and the member have let
    // go, lock() gives null and the late answer is dropped.
    std::weak_ptr<PTPTask> weak = waiting;
    device->requestDownloadFile(file, [self, weak](std::optional<QString> savedPath, std::optional<QString> error) {
        std::shared_ptr<PTPTask> task = weak.lock();
        // A callback that fires twice must not overwrite a result that was already handed over.
        if (!task || task->isFinished()) return;
        task->savedPath = std::move(savedPath);
        task->error = std::move(error);
        // Cleared before finish(), so code resumed by it can start the next download without being
        // told that one is in progress. The comparison spares a newer task.
        if (self && self->m_downloadCompletion == task) self->m_downloadCompletion.reset();
        task->finish();
    });
    auto ptpAwait24 = waiting->finished();
    co_await std::move(ptpAwait24);
    PTP_STILL_HERE(self);
    if (m_downloadCompletion == waiting) m_downloadCompletion.reset();
    // An error wins over a path, and an answer with neither one is treated as a failure too.
    if (waiting->error) throw CaptureError::downloadFailed(*waiting->error);
    if (!waiting->savedPath) throw CaptureError::downloadFailed(QStringLiteral("no filename returned"));
    QFile saved(*waiting->savedPath);
    const bool opened = saved.open(QIODevice::ReadOnly);
    QByteArray data = opened ? saved.readAll() : QByteArray();
    // readAll reports trouble only through error(), since a failed read just returns less data. It
    // is tested before close(), which can reset the error state.
    const bool readFailed = !opened || saved.error() != QFileDevice::NoError;
    saved.close();
    saved.remove();
    if (readFailed) throw CaptureError::downloadFailed(QStringLiteral("The downloaded file could not be read."));
    co_return data;
}

// Last resort without event or catalog: tries the last five handles on the card from the end and
// returns the first that downloads. If the listing is empty or none of the five can be fetched, it
// throws timedOut.
QCoro::Task<PTPCameraController::LocatedObject> PTPCameraController::downloadBestRawObject(QPointer<PtpDevice> camera,
                                                                                    std::optional<QString> excludedName) {
    QPointer<PTPCameraController> self(this);
    auto ptpAwait25 = allFileHandles(camera, false);
    const QList<quint32> handles = co_await std::move(ptpAwait25);
    PTP_STILL_HERE(self);
    // With 300 handles this is mid(295), the last five; with three handles, max keeps the start at
    // 0 and all three are taken.
    const QList<quint32> candidates = handles.mid(std::max<qsizetype>(0, handles.size() - 5));
    if (candidates.isEmpty()) throw CaptureError::timedOut();
    for (qsizetype i = candidates.size() - 1; i >= 0; --i) {
        const quint32 handle = candidates.at(i);
        // The check costs one more GetObjectInfo per candidate, so it is left out when there is no
        // name to exclude.
        if (excludedName) {
            // The photo from before the shot is never taken for the new one.
            std::optional<PtpCameraItem> item;
            try {
                auto ptpAwait26 = gatedTransaction(camera, PTPOperationCode::getObjectInfo, ptpParams(handle), {}, 10.0);
                const PTPResponse info = co_await std::move(ptpAwait26);
                if (info.code == PTPResponseCode::ok) item = parsePtpObjectInfo(info.data, handle);
            } catch (const CaptureError&) {
            }
            PTP_STILL_HERE(self);
            if (item && item->name == *excludedName) continue;
        }
        std::optional<quint32> size;
        try {
            auto ptpAwait27 = objectSize(camera, handle);
            size = co_await std::move(ptpAwait27);
        } catch (const CaptureError&) {
            size.reset();
        }
        PTP_STILL_HERE(self);
        // With a known size the transfer goes in pieces, each with its own time limit, so a large
        // movie is not bound by one limit for the whole file.
        if (size && *size != 0) {
            bool ok = true;
            QByteArray data;
            try {
                auto ptpAwait28 = downloadObjectDataChunked(camera, handle, *size);
                data = co_await std::move(ptpAwait28);
            } catch (const CaptureError&) {
                ok = false;
            }
            PTP_STILL_HERE(self);
            if (ok) {
                DebugLog::log(QStringLiteral("DEBUG: PTP GetObjectInfo candidate handle=%1 reported size=%2, chunked download got %3 bytes, first bytes: %4")
                                  .arg(handle)
                                  .arg(*size)
                                  .arg(data.size())
                                  .arg(PTPText::hexPrefix(data, 16)));
                co_return LocatedObject{CanonEOSObjectAddedEvent{handle, QString()}, std::move(data)};
            }
        }
        // Reached when the size stayed unknown or the transfer in pieces failed. The object is
        // then asked for in a single GetObject, which needs no size.
        bool ok = true;
        QByteArray data;
        try {
            auto ptpAwait29 = downloadObjectData(camera, handle, 90.0);
            data = co_await std::move(ptpAwait29);
        } catch (const CaptureError&) {
            // This candidate is given up, and the loop goes on to the one before it in the
            // listing.
            ok = false;
        }
        PTP_STILL_HERE(self);
        if (ok) {
            DebugLog::log(QStringLiteral("DEBUG: PTP GetObjectHandles candidate handle=%1, single-shot downloaded %2 bytes, first bytes: %3")
                              .arg(handle)
                              .arg(data.size())
                              .arg(PTPText::hexPrefix(data, 16)));
            // The handle listing supplies no file name, so it stays empty and runRecordingDownload
            // makes one up.
            co_return LocatedObject{CanonEOSObjectAddedEvent{handle, QString()}, std::move(data)};
        }
    }
    throw CaptureError::timedOut();
}
