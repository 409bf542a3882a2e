#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>

// The form the event sheets share (create an event, edit its information):
// the name, the optional day and start time, the booth type, which of the
// two pop-up pickers is open (at most one), the saving flag and the failure
// text of the last save. The sheets' models derive from it and add their
// own state and save. GUI thread only.
class EventSheetForm : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    // A date, or null for none (what the date and time fields take).
    Q_PROPERTY(QVariant eventDate READ eventDateValue NOTIFY formChanged)
    Q_PROPERTY(QVariant startTime READ startTimeValue NOTIFY formChanged)
    Q_PROPERTY(QString boothType READ boothType WRITE setBoothType NOTIFY formChanged)
    Q_PROPERTY(bool dateOpen READ dateOpen WRITE setDateOpen NOTIFY openDateFieldChanged)
    Q_PROPERTY(bool timeOpen READ timeOpen WRITE setTimeOpen NOTIFY openDateFieldChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY savingChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    // The name holds more than spaces and tabs.
    Q_PROPERTY(bool nameReady READ nameReady NOTIFY formChanged)

public:
    enum class OpenDateField { date, time };

    explicit EventSheetForm(QObject* parent = nullptr);
    ~EventSheetForm() override;

    // The name as it is sent: without leading and trailing spaces, tabs and
    // other space separators (a no-break space too); line breaks are kept.
    static QString trimmedName(const QString& name);
    // The date sent for a day and a start time: none without a day; the day
    // as the field holds it without a time; else that day (in the local
    // calendar and zone) at the time's hour and minute, seconds zero. A time
    // in a daylight-saving gap moves forward over the gap.
    static std::optional<QDateTime> combinedDate(const std::optional<QDateTime>& eventDate,
                                                 const std::optional<QDateTime>& startTime);
    std::optional<QDateTime> combinedDate() const { return combinedDate(m_eventDate, m_startTime); }
    // The failure text of a service call: the service's own message for its
    // refusals, else the fixed sentence of the failure's kind.
    static QString failureText(const std::exception& failure);

    const QString& name() const { return m_name; }
    void setName(const QString& name);
    const std::optional<QDateTime>& eventDate() const { return m_eventDate; }
    void setEventDate(const std::optional<QDateTime>& date);
    const std::optional<QDateTime>& startTime() const { return m_startTime; }
    void setStartTime(const std::optional<QDateTime>& time);
    QVariant eventDateValue() const;
    QVariant startTimeValue() const;
    const QString& boothType() const { return m_boothType; }
    void setBoothType(const QString& type);
    const std::optional<OpenDateField>& openDateField() const { return m_openDateField; }
    bool dateOpen() const { return m_openDateField == OpenDateField::date; }
    bool timeOpen() const { return m_openDateField == OpenDateField::time; }
    void setDateOpen(bool open);
    void setTimeOpen(bool open);
    bool isSaving() const { return m_isSaving; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool nameReady() const { return !trimmedName(m_name).isEmpty(); }

    // From the fields: a date (or null / undefined for none).
    Q_INVOKABLE void editEventDate(const QVariant& value);
    Q_INVOKABLE void editStartTime(const QVariant& value);

Q_SIGNALS:
    void formChanged();
    void openDateFieldChanged();
    void savingChanged();
    void errorChanged();

protected:
    void setSaving(bool saving);
    void setError(const std::optional<QString>& error);

private:
    static std::optional<QDateTime> dateFrom(const QVariant& value);

    QString m_name;
    std::optional<QDateTime> m_eventDate;
    std::optional<QDateTime> m_startTime;
    QString m_boothType = QStringLiteral("iPad");
    std::optional<OpenDateField> m_openDateField;
    bool m_isSaving = false;
    std::optional<QString> m_error;
};
