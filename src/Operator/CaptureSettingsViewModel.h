#pragma once

#include "Model/BoothEvent.h"
#include "Operator/StoredEventEdits.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class EventStepperModel;
class EventToggleTileListModel;
Q_MOC_INCLUDE("Operator/EventStepperModel.h")
Q_MOC_INCLUDE("Operator/EventToggleTileListModel.h")
Q_MOC_INCLUDE("Service/EventStore.h")

// The "Capture Mode" screen of one stored event: the six mode tiles (any
// number on, none included), the photo layout, the GIF frame count (2…8,
// shown while GIF is on) and the video length (3…30 s, while Video is on),
// and the green screen, virtual attendant and survey add-ons.
//
// The event is looked up by id on every read; an id the store does not hold
// shows a new record with an empty name and takes no edits. Every change
// writes one field of a fresh copy through EventStore::update(), on the
// device only. An event run from the web dashboard (a service id) shows the
// banner and takes no edits; "done" works in every state. Stored numbers
// outside a stepper's range show as stored. GUI thread.
class CaptureSettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString eventID READ eventIDText WRITE setEventIDText NOTIFY eventIDChanged)
    Q_PROPERTY(bool isManaged READ isManaged NOTIFY eventChanged)
    Q_PROPERTY(EventToggleTileListModel* modeTiles READ modeTiles CONSTANT)
    Q_PROPERTY(int photoLayout READ photoLayoutIndex NOTIFY eventChanged)
    Q_PROPERTY(QStringList photoLayoutTitles READ photoLayoutTitles CONSTANT)
    Q_PROPERTY(bool showsGifFrameCount READ showsGifFrameCount NOTIFY eventChanged)
    Q_PROPERTY(bool showsVideoLength READ showsVideoLength NOTIFY eventChanged)
    Q_PROPERTY(EventStepperModel* gifFrames READ gifFrames CONSTANT)
    Q_PROPERTY(EventStepperModel* videoLength READ videoLength CONSTANT)
    Q_PROPERTY(bool greenScreenEnabled READ greenScreenEnabled NOTIFY eventChanged)
    Q_PROPERTY(bool virtualAttendantEnabled READ virtualAttendantEnabled NOTIFY eventChanged)
    Q_PROPERTY(bool surveyEnabled READ surveyEnabled NOTIFY eventChanged)
public:
    explicit CaptureSettingsViewModel(QObject* parent = nullptr);
    CaptureSettingsViewModel(EventStore* store, const QUuid& eventID, QObject* parent = nullptr);

    EventStore* store() const { return m_edits.store; }
    void setStore(EventStore* store);
    QString eventIDText() const;
    void setEventIDText(const QString& text);
    void setEventID(const QUuid& id);

    BoothEvent event() const;
    bool isManaged() const { return event().serverID.has_value(); }

    EventToggleTileListModel* modeTiles() const { return m_modeTiles; }
    // A tap on a mode tile: the mode leaves the set when it is in it, else joins it.
    Q_INVOKABLE void toggleMode(int row);

    int photoLayoutIndex() const;
    static QStringList photoLayoutTitles();
    Q_INVOKABLE void setPhotoLayout(int index);

    bool showsGifFrameCount() const { return event().captureModes.contains(CaptureMode::gif); }
    bool showsVideoLength() const { return event().captureModes.contains(CaptureMode::video); }
    EventStepperModel* gifFrames() const { return m_gifFrames; }
    EventStepperModel* videoLength() const { return m_videoLength; }

    bool greenScreenEnabled() const { return event().greenScreenEnabled; }
    bool virtualAttendantEnabled() const { return event().virtualAttendantEnabled; }
    bool surveyEnabled() const { return event().surveyEnabled; }
    Q_INVOKABLE void setGreenScreenEnabled(bool on) { m_edits.write(&BoothEvent::greenScreenEnabled, on); }
    Q_INVOKABLE void setVirtualAttendantEnabled(bool on) { m_edits.write(&BoothEvent::virtualAttendantEnabled, on); }
    Q_INVOKABLE void setSurveyEnabled(bool on) { m_edits.write(&BoothEvent::surveyEnabled, on); }

    Q_INVOKABLE void done() { Q_EMIT doneRequested(); }

Q_SIGNALS:
    void storeChanged();
    void eventIDChanged();
    void eventChanged();
    void doneRequested();

private:
    void recordMoved();

    StoredEventEdits m_edits;
    QMetaObject::Connection m_storeConnection;
    // The record shown for an id the store does not hold, kept so its
    // identity does not change between reads of one screen.
    BoothEvent m_fallback;
    EventToggleTileListModel* m_modeTiles;
    EventStepperModel* m_gifFrames;
    EventStepperModel* m_videoLength;
};
