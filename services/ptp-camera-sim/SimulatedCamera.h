#pragma once

// The camera behind the simulator's PTP/IP server: one session at a time,
// its memory cards and files, its properties, its viewfinder, its shutter and
// its movie recording, answering operations as the chosen profile does
// (CameraProfile.h). Transport faults (delays, dropped or short answers,
// replaced response codes) are the server's; the rest of the fault script
// (names and sizes of captures, viewfinder data, free space) is applied here.
//
// Cards hold "DCIM/100CANON" with one picture, "IMG_0001.JPG". A capture
// adds the next "IMG_nnnn.JPG" there (or the script's next name); a movie
// recorded through the record-status property adds "MVI_nnnn.MP4".

#include "CameraProfile.h"
#include "FaultScript.h"
#include "PtpCodec.h"
#include "SimulatorMedia.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

#include <memory>
#include <optional>

class SimulatedCamera : public QObject {
    Q_OBJECT
public:
    // The camera's answer to one operation.
    struct Answer {
        uint16_t code = Ptp::Response::ok;
        QList<uint32_t> parameters;
        std::optional<QByteArray> data;  // a camera-to-host data phase
    };

    SimulatedCamera(CameraProfile profile, FaultScript script, QObject* parent = nullptr);
    ~SimulatedCamera() override;

    const CameraProfile& profile() const { return m_profile; }
    // Whether the host sends a data phase with this operation.
    static bool takesHostData(uint16_t op);
    Answer handle(const Ptp::Container& request, const QByteArray& hostData);
    // The host's connection ended: the session closes.
    void hostLeft();

Q_SIGNALS:
    // An event for the event connection (standard profile).
    void eventRaised(const Ptp::Container& event);
    // One line for the simulator's log.
    void logLine(const QString& line);

private:
    struct Object {
        uint32_t handle = 0;
        uint32_t storage = 0;
        uint32_t parent = 0;  // 0: at the card's top level
        uint16_t format = 0;
        QString name;
        QByteArray data;
        QSize pixelSize;
        QDateTime created;
    };
    struct Card {
        uint32_t id = 0;
        uint64_t capacity = 0;
        uint64_t freeBytes = 0;
    };

    Answer deviceInfo() const;
    Answer storageIds() const;
    Answer storageInfo(uint32_t storage) const;
    Answer objectHandles(uint32_t storage, uint32_t parent) const;
    Answer objectInfo(uint32_t handle) const;
    Answer objectData(uint32_t handle, uint64_t offset, std::optional<uint32_t> length) const;
    Answer deleteObject(uint32_t handle);
    Answer propertyDescription(uint16_t code) const;
    Answer setProperty(uint16_t code, uint32_t value);
    Answer eosDeviceInfoEx() const;
    Answer eosEvents();
    Answer eosSetPropertyEx(const QByteArray& hostData);
    Answer viewfinderFrame();
    QByteArray rawFrame() const;
    Answer capture();

    const Card* card(uint32_t id) const;
    PropertySpec* property(uint16_t code);
    const PropertySpec* property(uint16_t code) const;
    uint32_t addObject(uint32_t storage, uint32_t parent, uint16_t format, const QString& name, QByteArray data,
                       QSize pixelSize);
    // Queues the records that announce a new file (EOS) or raises the events
    // (standard profile).
    void announceObject(const Object& object);
    void queuePropertyValue(const PropertySpec& property);
    void startMovie();
    void stopMovie();

    CameraProfile m_profile;
    FaultScript m_script;
    SimulatorMedia m_media;
    bool m_sessionOpen = false;
    QList<Card> m_cards;
    QList<Object> m_objects;  // in the order they were made
    uint32_t m_nextHandle = 0x10000001;
    uint32_t m_pictureFolder = 0;
    int m_nextPictureNumber = 2;
    int m_nextMovieNumber = 1;
    unsigned m_liveViewCounter = 0;
    bool m_sentInitialRecords = false;
    QByteArray m_pendingRecords;  // EOS change records not yet fetched
    std::optional<QDateTime> m_movieStarted;
    bool m_movieMode = false;
};
