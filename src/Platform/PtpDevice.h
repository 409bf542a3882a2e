#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PtpTransport;
class QTemporaryDir;
namespace QCoro {
template <typename T>
class Task;
}

// One object on a camera's card as the catalog knows it.
struct PtpCameraItem {
    static constexpr quint16 associationFormat = 0x3001;

    quint32 handle = 0;
    quint32 storageID = 0;
    quint32 parent = 0;  // 0: at the card's top level
    quint16 format = 0;
    quint32 size = 0;
    QString name;        // as the camera gives it; never used as a path
    bool isFolder() const { return format == associationFormat; }
    bool operator==(const PtpCameraItem&) const = default;
};

// The fields of an ObjectInfo dataset that the catalog reads; none when the
// dataset is too short for its fixed part. A name that runs past the end is
// cut where the data end.
std::optional<PtpCameraItem> parsePtpObjectInfo(QByteArrayView data, quint32 handle);

// A camera reached through one PTP link: the stand-in for the platform's
// camera device with its session, its content catalog, the items it adds
// and its file download.
//
// `requestOpenSession()` sends OpenSession and reports `didOpenSession`;
// then the catalog is read (every store, every folder, one GetObjectInfo per
// object) and `didBecomeReadyWithCompleteContentCatalog` follows. An
// ObjectAdded event (0x4002) of the camera is looked up with GetObjectInfo
// and reported through `didAddItems`. `requestDownloadFile` fetches a file
// with GetObject into the device's private folder (owner-only) under a new
// UUID name, keeping only a known extension of the camera's name. When the
// link goes, pending downloads fail and `didRemove` is emitted once.
//
// The device's own transactions use ids from 0x80000000 up, so they never
// meet the ids of the controller that shares the link. GUI thread only.
class PtpDevice : public QObject {
    Q_OBJECT
public:
    // The saved file's full path, or why the download failed.
    using DownloadCompletion = std::function<void(std::optional<QString> savedPath, std::optional<QString> error)>;

    static constexpr int maximumFolderDepth = 8;
    static constexpr qsizetype maximumCatalogItems = 100000;

    PtpDevice(std::unique_ptr<PtpTransport> transport, std::optional<QString> name, QObject* parent = nullptr);
    ~PtpDevice() override;

    std::optional<QString> name() const { return m_name; }
    PtpTransport* transport() const { return m_transport.get(); }
    bool hasOpenSession() const { return m_hasOpenSession; }
    bool isRemoved() const { return m_removed; }

    // Every file the catalog holds, in the order of the walk, then the
    // order they were added.
    QList<PtpCameraItem> mediaFiles() const;
    // The items at the top level of the cards.
    QList<PtpCameraItem> contents() const;

    void requestOpenSession();
    void requestCloseSession();
    // Downloads `file` into the private folder; the completion runs once,
    // later, on the GUI thread.
    void requestDownloadFile(const PtpCameraItem& file, DownloadCompletion completion);
    // The folder downloads go to.
    QString downloadFolder() const;

    // The extensions a saved file may keep (lower case).
    static QString savedFileName(const QString& cameraName);

Q_SIGNALS:
    void didOpenSession(std::optional<QString> error);
    void didCloseSession(std::optional<QString> error);
    void didBecomeReadyWithCompleteContentCatalog();
    void didAddItems(QList<PtpCameraItem> items);
    void didRemove();

private:
    struct Result {
        quint16 code = 0;
        QByteArray data;
        std::optional<QString> error;
    };
    QCoro::Task<Result> transact(quint16 opcode, QList<quint32> parameters, int timeoutMs);
    QCoro::Task<void> openSession();
    QCoro::Task<void> readCatalog();
    QCoro::Task<void> closeSession();
    QCoro::Task<void> lookUpAddedObject(quint32 handle);
    QCoro::Task<void> download(PtpCameraItem file, DownloadCompletion completion);
    void handleEvent(const QByteArray& container);
    void handleDisconnect();

    std::unique_ptr<PtpTransport> m_transport;
    std::optional<QString> m_name;
    bool m_hasOpenSession = false;
    bool m_removed = false;
    bool m_catalogComplete = false;
    quint32 m_nextTransactionID = 0x80000000u;
    QList<PtpCameraItem> m_items;  // walk order, then added order
    QList<quint32> m_addedBeforeCatalog;
    mutable std::unique_ptr<QTemporaryDir> m_downloads;
    QList<std::shared_ptr<DownloadCompletion>> m_pendingDownloads;
};
