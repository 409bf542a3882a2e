#pragma once

#include "Model/BoothEvent.h"
#include "Settings/EventSettingsTiming.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class EventStore;
namespace QCoro {
template <typename T> class Task;
}

// The event information tab of the settings editor: the event's name,
// external id, date and start time and notes, edited from the stored event
// and saved by a PATCH of the event a moment after the last edit; the booth
// type shown but not chosen; the cover image uploaded, replaced and removed.
//
// Fields start from the event handed to `reset`. Every change of name, date,
// start time, notes or external id restarts the autosave pause (nothing is
// scheduled while the name, trimmed of spaces and tabs, is empty; a pending
// one then still fires). save() sends the trimmed name, the combined date,
// the booth type, the notes and the external id through the event store,
// which syncs the events before it answers; "Saved" then shows for a while.
// One save is in flight at a time: a save asked for meanwhile waits for it
// and then sends the fields as they stand. An empty date, notes or external
// id is sent as null, which clears it on the service. The tab shows no
// duration: it sends the one the store's record of the event holds at the
// save (else the one of the event it was reset with), and none when neither
// holds one, so the service keeps its own rather than taking a default.
//
// The cover address belongs to the editor (the device preview shows it): the
// tab reads and writes it through `CoverBinding`, and the editor calls
// coverImageUrlChanged() when it changes.
//
// Main thread only. Saves and cover calls keep running when the tab view
// goes; the editor owns this object.
class EventInfoSettingsTabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings editor makes its information tab.")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString externalId READ externalId WRITE setExternalId NOTIFY fieldsChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY fieldsChanged)
    // Invalid while there is no value.
    Q_PROPERTY(QVariant eventDate READ eventDateValue WRITE setEventDateValue NOTIFY fieldsChanged)
    Q_PROPERTY(QVariant startTime READ startTimeValue WRITE setStartTimeValue NOTIFY fieldsChanged)
    Q_PROPERTY(QString boothType READ boothType NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList boothTypes READ boothTypes CONSTANT)
    // "", "date" or "time": the one open picker.
    Q_PROPERTY(QString openDateField READ openDateField WRITE setOpenDateField NOTIFY openDateFieldChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool uploadingCover READ uploadingCover NOTIFY coverChanged)
    Q_PROPERTY(bool removingCover READ removingCover NOTIFY coverChanged)
    Q_PROPERTY(bool hasCover READ hasCover NOTIFY coverChanged)
    // The image the cover card loads: an http(s) address, else empty (the
    // card then shows the photo symbol).
    Q_PROPERTY(QUrl coverCardSource READ coverCardSource NOTIFY coverChanged)
    Q_PROPERTY(bool showsCoverImage READ showsCoverImage NOTIFY coverChanged)
    Q_PROPERTY(QString uploadLabel READ uploadLabel NOTIFY coverChanged)
    Q_PROPERTY(QString removeLabel READ removeLabel NOTIFY coverChanged)
    Q_PROPERTY(bool uploadEnabled READ uploadEnabled NOTIFY coverChanged)
    Q_PROPERTY(bool removeEnabled READ removeEnabled NOTIFY coverChanged)
    // The text field's ink and the card's symbol colour, by palette.
    Q_PROPERTY(QColor fieldText READ fieldText NOTIFY paletteChanged)
    Q_PROPERTY(QColor symbolColor READ symbolColor NOTIFY paletteChanged)
public:
    struct CoverBinding {
        std::function<std::optional<QString>()> get;
        std::function<void(const std::optional<QString>&)> set;
    };

    explicit EventInfoSettingsTabModel(QObject* parent = nullptr);
    EventInfoSettingsTabModel(EventStore* store, CoverBinding cover, EventSettingsTiming timing = {},
                              QObject* parent = nullptr);
    ~EventInfoSettingsTabModel() override;

    // Takes every field from `event` (no autosave); the event's service id
    // addresses the saves and the cover calls.
    void reset(const BoothEvent& event);

    const QString& name() const { return m_name; }
    void setName(const QString& name);
    const QString& externalId() const { return m_externalId; }
    void setExternalId(const QString& id);
    const QString& notes() const { return m_notes; }
    void setNotes(const QString& notes);
    const std::optional<QDateTime>& eventDate() const { return m_eventDate; }
    void setEventDate(const std::optional<QDateTime>& date);
    const std::optional<QDateTime>& startTime() const { return m_startTime; }
    void setStartTime(const std::optional<QDateTime>& time);
    // For the date and time fields: a date-time, or null for none.
    QVariant eventDateValue() const;
    void setEventDateValue(const QVariant& date);
    QVariant startTimeValue() const;
    void setStartTimeValue(const QVariant& time);
    // "Sat, Jun 14, 2025" and "6:30 pm" in the local time zone, or the
    // placeholders "Select date" and "Select time".
    // What the date and time fields show.
    QString dateText() const;
    QString timeText() const;
    const QString& boothType() const { return m_boothType; }
    static QStringList boothTypes();
    const QString& openDateField() const { return m_openDateField; }
    void setOpenDateField(const QString& field);

    bool isSaving() const { return m_isSaving; }
    bool saved() const { return m_saved; }
    const QString& error() const { return m_error; }
    bool uploadingCover() const { return m_uploadingCover; }
    bool removingCover() const { return m_removingCover; }
    std::optional<QString> coverImageUrl() const;
    bool hasCover() const { return coverImageUrl().has_value(); }
    QUrl coverCardSource() const;
    bool showsCoverImage() const { return !coverCardSource().isEmpty(); }
    QString uploadLabel() const;
    QString removeLabel() const;
    bool uploadEnabled() const { return !m_uploadingCover; }
    bool removeEnabled() const { return !m_removingCover && !m_uploadingCover; }
    static QColor fieldText();
    static QColor symbolColor();

    // Whether an autosave is waiting for its pause to end.
    bool autosaveArmed() const { return m_autosave.isActive(); }

    // The date to send: none without a date; the date as it is without a
    // start time; else the date's day at the start time's hour and minute in
    // the local time zone (none when that time does not exist there).
    std::optional<QDateTime> combinedDate() const;

    // Restarts the autosave pause, unless the trimmed name is empty.
    void scheduleAutosave();
    // Checks the name and starts a save (or marks one to follow the save in
    // flight). Also the save centre's action.
    Q_INVOKABLE void save();
    // The tab leaves the screen: an armed autosave is sent at once.
    Q_INVOKABLE void leave();
    // A picked cover file (the file type is not used).
    Q_INVOKABLE void pickCover(const QByteArray& data);
    Q_INVOKABLE void removeCoverPressed();
    QCoro::Task<void> uploadCover(QByteArray data);
    QCoro::Task<void> removeCover();

    // The editor's cover address changed.
    void coverImageUrlChanged() { Q_EMIT coverChanged(); }

Q_SIGNALS:
    void fieldsChanged();
    void openDateFieldChanged();
    void stateChanged();
    void coverChanged();
    void paletteChanged();
    // A save ended (success or failure), for tests and the walk.
    void saveFinished();

private:
    QCoro::Task<void> runSaves();
    void setIsSaving(bool saving);
    void setSaved(bool saved);
    void setError(const QString& error);
    void edited();
    static QString trimmedName(const QString& name);
    std::optional<qint64> knownDuration() const;

    QPointer<EventStore> m_store;
    CoverBinding m_cover;
    EventSettingsTiming m_timing;
    QUuid m_eventID;
    std::optional<QString> m_serverID;
    QString m_name;
    std::optional<QDateTime> m_eventDate;
    std::optional<QDateTime> m_startTime;
    QString m_notes;
    QString m_externalId;
    QString m_boothType;
    std::optional<qint64> m_durationHours;
    QString m_openDateField;
    bool m_isSaving = false;
    bool m_saved = false;
    QString m_error;
    bool m_uploadingCover = false;
    bool m_removingCover = false;
    bool m_inFlight = false;
    bool m_again = false;
    QTimer m_autosave;
    QTimer m_savedTimer;
};
