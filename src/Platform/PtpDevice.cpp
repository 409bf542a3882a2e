/*
 * Talks PTP to one camera: opens a session, builds a catalogue of its objects, follows newly added
 * ones and downloads files to a temporary folder. The request methods start coroutines, and each
 * command goes through transact(), which sends it over the transport and suspends until the reply,
 * an error or a timeout. Opening a session leads straight into readCatalog(), while camera events
 * reach lookUpAddedObject(); both feed m_items. Since the device can be deleted or unplugged
 * during a suspension, the coroutines recheck a QPointer to it after waiting. Waiting downloads
 * are also listed in m_pendingDownloads, so a disconnect or the destructor can answer their
 * callers.
 */
#include "PtpDevice.h"

#include "Model/PTPOperationCode.h"
#include "Platform/PtpTransport.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <coroutine>

namespace {

constexpr quint16 ptpOpOpenSession = 0x1002;
constexpr quint16 ptpOpCloseSession = 0x1003;
constexpr quint16 ptpOpGetStorageIDs = 0x1004;
constexpr quint16 ptpOpGetObjectHandles = 0x1007;
constexpr quint16 ptpOpGetObjectInfo = 0x1008;
constexpr quint16 ptpOpGetObject = 0x1009;
constexpr quint16 ptpEventObjectAdded = 0x4002;
constexpr quint16 ptpResponseSessionAlreadyOpen = 0x201E;
constexpr int ptpListTimeoutMs = 10000;
constexpr int ptpDownloadTimeoutMs = 90000;

// Shared by the transport's reply callback and the waiting coroutine, so it stays valid whichever
// of them ends first.
struct PtpDeviceTransactionState {
    bool finished = false;
    PtpTransport::Reply reply;
    std::coroutine_handle<> waiter;
};

struct PtpDeviceTransactionAwaiter {
    std::shared_ptr<PtpDeviceTransactionState> state;
    // True when the reply came before the coroutine got to wait; no handle is stored then, and the
    // coroutine carries on without suspending.
    bool await_ready() const noexcept { return state->finished; }
    void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
    void await_resume() const noexcept {}
};

template <typename... T>
QList<quint32> ptpParams(T... values) {
    // Built outside the coroutines: gcc 12 cannot keep the array behind a
    // braced list inside a coroutine frame.
    return QList<quint32>{quint32(values)...};
}

QList<PtpCameraItem> ptpOneItem(const PtpCameraItem& item) {
    QList<PtpCameraItem> items;
    items.append(item);
    return items;
}

// A string is one count byte followed by that many 16-bit units, the closing zero included.
// Truncated data gives the units that are there, and a start beyond the end gives an empty string.
QString readPtpDatasetString(QByteArrayView data, qsizetype at, qsizetype* next) {
    if (at >= data.size()) {
        if (next) *next = at;
        return QString();
    }
    const int count = quint8(data[at]);
    QString text;
    qsizetype p = at + 1;
    for (int i = 0; i < count && p + 1 < data.size(); ++i, p += 2) {
        const char16_t unit = char16_t(ptpU16At(data, p));
        if (unit == 0) {
            p += 2;
            break;
        }
        text.append(QChar(unit));
    }
    // Computed from the count, not from where the loop stopped, so an early zero does not shift
    // the next field. A string at offset 52 with count 3 ends at 52 + 1 + 6 = 59.
    if (next) *next = at + 1 + 2 * qsizetype(count);
    return text;
}

}  // namespace

std::optional<PtpCameraItem> parsePtpObjectInfo(QByteArrayView data, quint32 handle) {
    // The fixed part ends at the file name, offset 52.
    if (data.size() < 52) return std::nullopt;
    PtpCameraItem item;
    item.handle = handle;
    item.storageID = ptpU32At(data, 0);
    item.format = ptpU16At(data, 4);
    item.size = ptpU32At(data, 8);
    item.parent = ptpU32At(data, 38);
    // Both root markers become 0, the one value contents() tests for.
    if (item.parent == 0xFFFFFFFFu) item.parent = 0;
    item.name = readPtpDatasetString(data, 52, nullptr);
    return item;
}

PtpDevice::PtpDevice(std::unique_ptr<PtpTransport> transport, std::optional<QString> name, QObject* parent)
    : QObject(parent), m_transport(std::move(transport)), m_name(std::move(name)) {
    if (m_name && m_name->isEmpty()) m_name.reset();
    connect(m_transport.get(), &PtpTransport::eventReceived, this, &PtpDevice::handleEvent);
    // Queued, so the disconnect is handled from the event loop and not in the middle of the
    // transport's own emission.
    connect(m_transport.get(), &PtpTransport::disconnected, this, &PtpDevice::handleDisconnect, Qt::QueuedConnection);
}

PtpDevice::~PtpDevice() {
    // Downloads still waiting are told, so no caller waits for ever.
    const auto pending = std::exchange(m_pendingDownloads, {});
    for (const auto& completion : pending)
        if (*completion) (*completion)(std::nullopt, QStringLiteral("The camera was disconnected."));
}

QList<PtpCameraItem> PtpDevice::mediaFiles() const {
    QList<PtpCameraItem> files;
    for (const PtpCameraItem& item : m_items)
        if (!item.isFolder()) files.append(item);
    return files;
}

QList<PtpCameraItem> PtpDevice::contents() const {
    QList<PtpCameraItem> top;
    for (const PtpCameraItem& item : m_items)
        if (item.parent == 0) top.append(item);
    return top;
}

QString PtpDevice::savedFileName(const QString& cameraName) {
    static const QSet<QString> known{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("cr2"),
                                     QStringLiteral("cr3"), QStringLiteral("heic"), QStringLiteral("tif"),
                                     QStringLiteral("mov"), QStringLiteral("mp4")};
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const qsizetype dot = cameraName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? cameraName.mid(dot + 1).toLower() : QString();
    return known.contains(extension) ? uuid + QLatin1Char('.') + extension : uuid;
}

// Made on first use. QTemporaryDir deletes the folder and its contents when it is destroyed, so
// downloaded files last only as long as this device. A failed creation is remembered and not
// retried: later calls return an empty string as well.
QString PtpDevice::downloadFolder() const {
    if (!m_downloads) {
        m_downloads = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("vorquillane-ptp-XXXXXX")));
        if (m_downloads->isValid())
            QFile::setPermissions(m_downloads->path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return m_downloads->isValid() ? m_downloads->path() : QString();
}

// Sends one command and waits for its outcome. A timeout, a transport error or a short response
// sets error; otherwise code holds the camera's response, which may still be a refusal. Callers
// therefore have to look at both.
QCoro::Task<PtpDevice::Result> PtpDevice::transact(quint16 opcode, QList<quint32> parameters, int timeoutMs) {
    if (m_removed || !m_transport) co_return Result{0, {}, QStringLiteral("The camera was disconnected.")};
    const QByteArray command = ptpCommandBuffer(opcode, m_nextTransactionID++, parameters);
    auto state = std::make_shared<PtpDeviceTransactionState>();
    QPointer<PtpDevice> self(this);
    m_transport->requestSendPTPCommand(command, QByteArray(), std::chrono::milliseconds(timeoutMs),
                                       [state, self](PtpTransport::Reply reply) {
                                           // Only the first reply counts; a second one must
                                           // neither overwrite the result nor resume the coroutine
                                           // again.
                                           if (state->finished) return;
                                           state->finished = true;
                                           state->reply = std::move(reply);
                                           // Without a waiter the coroutine has not suspended yet
                                           // and will find finished set by itself.
                                           if (!state->waiter || !self) return;
                                           const std::coroutine_handle<> next = std::exchange(state->waiter, {});
                                           // Resuming through the device's event loop keeps the
                                           // coroutine's code, signals included, out of the
                                           // transport's callback. Qt drops the queued call if the
                                           // device is destroyed first.
                                           QMetaObject::invokeMethod(self.data(), [next] { next.resume(); },
                                                                     Qt::QueuedConnection);
                                       });
    auto ptpAwait1 = PtpDeviceTransactionAwaiter{state};
    co_await std::move(ptpAwait1);
    Result result;
    if (state->reply.timedOut) result.error = QStringLiteral("The camera did not answer in time.");
    else if (state->reply.error) result.error = *state->reply.error;
    else if (state->reply.response.size() < 8) result.error = QStringLiteral("The camera sent a short response.");
    else {
        // The response code occupies bytes 6 and 7, hence the minimum of 8 checked above.
        result.code = ptpU16At(state->reply.response, 6);
        result.data = std::move(state->reply.dataIn);
    }
    co_return result;
}

// The returned task is dropped on purpose: QCoro tasks start at once and run on without an owner,
// and the outcome is reported by signals.
void PtpDevice::requestOpenSession() { openSession(); }

QCoro::Task<void> PtpDevice::openSession() {
    QPointer<PtpDevice> self(this);
    auto ptpAwait2 = transact(ptpOpOpenSession, ptpParams(1), ptpListTimeoutMs);
    const Result opened = co_await std::move(ptpAwait2);
    if (!self) co_return;
    // A session the camera already holds open serves as well as a new one, so that response counts
    // as success.
    if (opened.error || (opened.code != PTPResponseCode::ok && opened.code != ptpResponseSessionAlreadyOpen)) {
        Q_EMIT didOpenSession(opened.error ? *opened.error
                                           : QStringLiteral("The camera refused the session (response 0x%1).")
                                                 .arg(opened.code, 0, 16));
        co_return;
    }
    // Set before the signal so that receivers already find the session open, and because
    // readCatalog() gives up without it.
    m_hasOpenSession = true;
    Q_EMIT didOpenSession(std::nullopt);
    // A receiver of the signal may have deleted the device.
    if (!self) co_return;
    auto ptpAwait3 = readCatalog();
    co_await std::move(ptpAwait3);
}

// Walks each storage breadth first, asking for a folder's handles and then for the details of each
// handle. The catalogue is collected in a local list and published at the end; if the device goes
// away or the session closes meanwhile, the walk stops without a signal.
QCoro::Task<void> PtpDevice::readCatalog() {
    // Every local of the walk lives at the coroutine's top level and the
    // loops count with indices: gcc 12 mishandles range-for loops and
    // loop-scoped objects that live across a suspension.
    QPointer<PtpDevice> self(this);
    QList<PtpCameraItem> items;
    QList<quint32> storageIDs;
    QList<std::pair<quint32, int>> folders;  // breadth first: (folder, depth)
    QSet<quint32> seen;
    QList<quint32> handles;
    Result answer;
    auto ptpAwait4 = transact(ptpOpGetStorageIDs, QList<quint32>(), ptpListTimeoutMs);
    answer = co_await std::move(ptpAwait4);
    if (!self || !m_hasOpenSession) co_return;
    if (answer.code == PTPResponseCode::ok) storageIDs = parseUInt32Array(answer.data);
    for (qsizetype s = 0; s < storageIDs.size(); ++s) {
        folders.clear();
        // 0xFFFFFFFF stands for the top level of the storage, which has no handle of its own.
        folders.append(std::pair<quint32, int>(0xFFFFFFFFu, 0));
        seen.clear();
        while (!folders.isEmpty() && items.size() < maximumCatalogItems) {
            const std::pair<quint32, int> next = folders.takeFirst();
            auto ptpAwait5 = transact(ptpOpGetObjectHandles, ptpParams(storageIDs.at(s), 0, next.first),
                                       ptpListTimeoutMs);
            answer = co_await std::move(ptpAwait5);
            if (!self || !m_hasOpenSession) co_return;
            handles.clear();
            // A folder that cannot be listed counts as empty, so one failure does not end the
            // walk.
            if (!answer.error && answer.code == PTPResponseCode::ok) handles = parseUInt32Array(answer.data);
            for (qsizetype h = 0; h < handles.size() && items.size() < maximumCatalogItems; ++h) {
                // Guards against a camera that lists an object twice or a folder inside itself,
                // which would otherwise be walked again.
                if (seen.contains(handles.at(h))) continue;
                seen.insert(handles.at(h));
                auto ptpAwait6 = transact(ptpOpGetObjectInfo, ptpParams(handles.at(h)), ptpListTimeoutMs);
                answer = co_await std::move(ptpAwait6);
                if (!self || !m_hasOpenSession) co_return;
                std::optional<PtpCameraItem> item;
                if (!answer.error && answer.code == PTPResponseCode::ok)
                    item = parsePtpObjectInfo(answer.data, handles.at(h));
                if (!item) continue;
                // Whatever parent the camera reports for a top-level object, contents() must find
                // 0 here.
                if (next.first == 0xFFFFFFFFu) item->parent = 0;
                items.append(*item);
                // Folders at the limit are still catalogued but not opened. With a limit of 3,
                // depths 0, 1 and 2 are listed, and a folder found at depth 2 is not queued.
                if (item->isFolder() && next.second + 1 < maximumFolderDepth)
                    folders.append(std::pair<quint32, int>(item->handle, next.second + 1));
            }
        }
    }
    // Objects the camera announced while the walk ran are already in it or
    // come after it.
    QSet<quint32> known;
    for (const PtpCameraItem& item : items) known.insert(item.handle);
    for (const PtpCameraItem& item : std::as_const(m_items))
        if (!known.contains(item.handle)) items.append(item);
    // Until this point mediaFiles() and contents() still answer from the previous list, so no
    // half-finished catalogue shows.
    m_items = items;
    m_catalogComplete = true;
    Q_EMIT didBecomeReadyWithCompleteContentCatalog();
}

void PtpDevice::requestCloseSession() { closeSession(); }

QCoro::Task<void> PtpDevice::closeSession() {
    QPointer<PtpDevice> self(this);
    if (!m_hasOpenSession) co_return;
    auto ptpAwait7 = transact(ptpOpCloseSession, {}, ptpListTimeoutMs);
    const Result closed = co_await std::move(ptpAwait7);
    if (!self) co_return;
    // The session counts as closed whatever the camera answered; an error merely travels along
    // with the signal.
    m_hasOpenSession = false;
    m_catalogComplete = false;
    Q_EMIT didCloseSession(closed.error);
}

// Reacts only to added objects; other events, unreadable containers and a missing or zero handle
// are ignored.
void PtpDevice::handleEvent(const QByteArray& container) {
    const std::optional<PTPContainerHeader> header = readPTPContainerHeader(container);
    if (!header || header->code != ptpEventObjectAdded) return;
    const QList<quint32> parameters = ptpContainerParameters(container);
    if (parameters.isEmpty() || parameters.first() == 0) return;
    lookUpAddedObject(parameters.first());
}

QCoro::Task<void> PtpDevice::lookUpAddedObject(quint32 handle) {
    QPointer<PtpDevice> self(this);
    if (!m_hasOpenSession) co_return;
    auto ptpAwait8 = transact(ptpOpGetObjectInfo, ptpParams(handle), ptpListTimeoutMs);
    const Result info = co_await std::move(ptpAwait8);
    if (!self || info.error || info.code != PTPResponseCode::ok) co_return;
    std::optional<PtpCameraItem> item = parsePtpObjectInfo(info.data, handle);
    if (!item) co_return;
    // Checked after the wait, because the catalogue walk or a repeated event may have added the
    // same handle in the meantime. Nothing suspends between this check and the append, so the
    // handle cannot slip in twice.
    for (const PtpCameraItem& known : std::as_const(m_items))
        if (known.handle == handle) co_return;
    if (m_items.size() >= maximumCatalogItems) co_return;
    m_items.append(*item);
    Q_EMIT didAddItems(ptpOneItem(*item));
}

void PtpDevice::requestDownloadFile(const PtpCameraItem& file, DownloadCompletion completion) {
    download(file, std::move(completion));
}

// The item is taken by value because the coroutine outlives the caller's reference. The completion
// sits in a shared slot, reachable both from here and from m_pendingDownloads.
QCoro::Task<void> PtpDevice::download(PtpCameraItem file, DownloadCompletion completion) {
    QPointer<PtpDevice> self(this);
    auto slot = std::make_shared<DownloadCompletion>(std::move(completion));
    m_pendingDownloads.append(slot);
    const auto finish = [self, slot](std::optional<QString> path, std::optional<QString> error) {
        if (self) self->m_pendingDownloads.removeOne(slot);
        // Emptying the slot before the call ensures a single answer: if handleDisconnect() took
        // the completion first, nothing is left to call here.
        DownloadCompletion done = std::exchange(*slot, {});
        if (done) done(std::move(path), std::move(error));
    };
    auto ptpAwait9 = transact(ptpOpGetObject, ptpParams(file.handle), ptpDownloadTimeoutMs);
    const Result got = co_await std::move(ptpAwait9);
    if (!self) co_return;  // the destructor told the caller
    if (got.error) co_return finish(std::nullopt, got.error);
    if (got.code != PTPResponseCode::ok)
        co_return finish(std::nullopt, QStringLiteral("The camera refused the download (response 0x%1).")
                                           .arg(got.code, 0, 16));
    const QString folder = downloadFolder();
    if (folder.isEmpty()) co_return finish(std::nullopt, QStringLiteral("No folder for downloads could be made."));
    const QString path = QDir(folder).filePath(savedFileName(file.name));
    QFile out(path);
    // NewOnly refuses to overwrite an existing file, and a partial write, as on a full disk,
    // counts as a failure.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(got.data) != got.data.size()) {
        out.remove();
        co_return finish(std::nullopt, QStringLiteral("The downloaded file could not be saved."));
    }
    // Closing flushes the data, so the file is complete when the completion receives its path.
    out.close();
    finish(path, std::nullopt);
}

// Runs once. The removed flag goes up before the completions are called, so a new download started
// from one of them fails in transact() without reaching the transport.
void PtpDevice::handleDisconnect() {
    if (m_removed) return;
    m_removed = true;
    m_hasOpenSession = false;
    // The list is taken out first, because a completion may start another download and append to
    // the member while this loop runs.
    const auto pending = std::exchange(m_pendingDownloads, {});
    for (const auto& completion : pending) {
        DownloadCompletion done = std::exchange(*completion, {});
        if (done) done(std::nullopt, QStringLiteral("The camera was disconnected."));
    }
    Q_EMIT didRemove();
}
