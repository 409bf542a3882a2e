#pragma once

// A vendor SDK whose camera does what the test scripts, from what the
// controller expects of the SDK and the camera: results of calls
// scripted per call text, properties held in a table, viewfinder frames,
// volumes and files the test supplies, events the test fires. Every call is
// written down in order as a line of text ("EdsSendCommand 0x4 3",
// "EdsSetPropertyData 0x106 8"), and every reference is counted: handing out,
// releasing, and any use of a reference after its release (which the tests
// require never to happen).
//
// Calls come on the controller's SDK thread while the test reads from the
// GUI thread: everything is behind one lock.

#include "Platform/VendorSdk.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

class ScriptedVendorSdk : public VendorSdk {
public:
    // A file the camera offers with an object event.
    struct CameraFile {
        QByteArray name;  // the camera's name, up to 255 bytes are passed on
        QByteArray data;
        bool isFolder = false;
        EdsError infoResult = EdsResult::ok;
        EdsError downloadResult = EdsResult::ok;  // with a failure, half the data is written first
    };
    struct Volume {
        quint64 capacity = 64000000000ull;
        quint64 freeBytes = 32000000000ull;
        EdsError infoResult = EdsResult::ok;
    };

    ScriptedVendorSdk();
    ~ScriptedVendorSdk() override;

    // --- what the test sets up (any time) ---
    // Results of the next calls whose text starts with `callPrefix`, one per
    // call; the longest matching prefix with results left is used. Calls
    // without a scripted result answer 0 (or what the table below says).
    void script(const QString& callPrefix, QList<EdsError> results);
    // The same result for every such call, after any scripted ones.
    void always(const QString& callPrefix, EdsError result);
    void setCameraCount(int count);
    // The bytes of the device description, as the camera fills its 256.
    void setDeviceDescription(const QByteArray& bytes);
    // The camera's port, as the SDK names it ("usb:001,004", "ptpip:…").
    void setPortName(const QByteArray& bytes);
    void setProperty(EdsPropertyID property, quint32 value);
    std::optional<quint32> property(EdsPropertyID property) const;
    void setVolumes(QList<Volume> volumes);
    // Viewfinder frames, one per download, the last one repeated.
    void setEvfFrames(QList<QByteArray> frames);
    // A still the camera offers (object event 0x208) each time a press of
    // the shutter button answers 0; none when unset.
    void setStillOnPress(std::optional<CameraFile> file);

    // --- what the test does ---
    // Calls the handlers as the SDK would (on the calling thread). Each
    // object event hands a new directory-item reference to the handler.
    void fireCameraAdded();
    void fireObjectEvent(EdsObjectEvent event, CameraFile file);
    void firePropertyEvent(EdsPropertyID property, EdsPropertyEvent event = EdsEvent::propertyChanged);
    void fireStateEvent(EdsStateEvent event);

    // --- what the test reads ---
    QStringList calls() const;
    QStringList callsStartingWith(const QString& prefix) const;
    void clearCalls();
    // The paths of every file stream made, in order.
    QStringList fileStreamPaths() const;
    int referencesHeld() const;      // handed out and not yet released
    int usesAfterRelease() const;    // calls that passed a released reference
    bool hasCameraAddedHandler() const;
    bool hasCameraHandlers() const;  // the three handlers of the camera

    // --- the SDK ---
    EdsError EdsInitializeSDK() override;
    EdsError EdsTerminateSDK() override;
    EdsError EdsSetCameraAddedHandler(EdsCameraAddedHandler handler, void* context) override;
    EdsError EdsGetCameraList(EdsCameraListRef* list) override;
    EdsError EdsGetChildCount(EdsBaseRef parent, quint32* count) override;
    EdsError EdsGetChildAtIndex(EdsBaseRef parent, qint32 index, EdsBaseRef* child) override;
    quint32 EdsRelease(EdsBaseRef ref) override;
    EdsError EdsSetObjectEventHandler(EdsCameraRef camera, EdsObjectEvent event, EdsObjectEventHandler handler,
                                      void* context) override;
    EdsError EdsSetPropertyEventHandler(EdsCameraRef camera, EdsPropertyEvent event, EdsPropertyEventHandler handler,
                                        void* context) override;
    EdsError EdsSetCameraStateEventHandler(EdsCameraRef camera, EdsStateEvent event, EdsStateEventHandler handler,
                                           void* context) override;
    EdsError EdsOpenSession(EdsCameraRef camera) override;
    EdsError EdsCloseSession(EdsCameraRef camera) override;
    EdsError EdsGetDeviceInfo(EdsCameraRef camera, EdsDeviceInfo* info) override;
    EdsError EdsGetPropertyData(EdsBaseRef ref, EdsPropertyID property, qint32 parameter, quint32 size,
                                void* data) override;
    EdsError EdsSetPropertyData(EdsBaseRef ref, EdsPropertyID property, qint32 parameter, quint32 size,
                                const void* data) override;
    EdsError EdsSetCapacity(EdsCameraRef camera, EdsCapacity capacity) override;
    EdsError EdsSendCommand(EdsCameraRef camera, EdsCameraCommand command, qint32 parameter) override;
    EdsError EdsCreateMemoryStream(quint64 size, EdsStreamRef* stream) override;
    EdsError EdsCreateEvfImageRef(EdsStreamRef stream, EdsEvfImageRef* image) override;
    EdsError EdsDownloadEvfImage(EdsCameraRef camera, EdsEvfImageRef image) override;
    EdsError EdsGetPointer(EdsStreamRef stream, void** pointer) override;
    EdsError EdsGetLength(EdsStreamRef stream, quint64* length) override;
    EdsError EdsGetDirectoryItemInfo(EdsDirectoryItemRef item, EdsDirectoryItemInfo* info) override;
    EdsError EdsCreateFileStream(const char* path, quint32 disposition, quint32 access, EdsStreamRef* stream) override;
    EdsError EdsDownload(EdsDirectoryItemRef item, quint64 size, EdsStreamRef stream) override;
    EdsError EdsDownloadComplete(EdsDirectoryItemRef item) override;
    EdsError EdsGetVolumeInfo(EdsVolumeRef volume, EdsVolumeInfo* info) override;

    struct Object;

private:
    // Records the call and gives its scripted result, or `fallback`.
    EdsError record(const QString& call, EdsError fallback = EdsResult::ok);
    // Whether `ref` is one of ours and not released; counts a use after release.
    Object* live(EdsBaseRef ref);
    EdsBaseRef hand(std::unique_ptr<Object> object);
    void fireObjectEventLocked(std::unique_lock<std::recursive_mutex>& lock, EdsObjectEvent event, CameraFile file);

    mutable std::recursive_mutex m_mutex;
    QStringList m_calls;
    QMap<QString, QList<EdsError>> m_scripted;
    QMap<QString, EdsError> m_always;
    int m_cameraCount = 1;
    QByteArray m_deviceDescription = QByteArrayLiteral("Canon EOS 90D");
    QByteArray m_portName = QByteArrayLiteral("usb:001,004");
    QHash<EdsPropertyID, quint32> m_properties;
    QList<Volume> m_volumes{Volume{}};
    QList<QByteArray> m_evfFrames;
    std::optional<CameraFile> m_stillOnPress;
    EdsCameraAddedHandler m_cameraAdded = nullptr;
    void* m_cameraAddedContext = nullptr;
    EdsObjectEventHandler m_objectHandler = nullptr;
    void* m_objectContext = nullptr;
    EdsPropertyEventHandler m_propertyHandler = nullptr;
    void* m_propertyContext = nullptr;
    EdsStateEventHandler m_stateHandler = nullptr;
    void* m_stateContext = nullptr;
    std::set<Object*> m_objects;  // every object made, kept until the SDK goes
    QStringList m_fileStreamPaths;
    int m_usesAfterRelease = 0;
};
