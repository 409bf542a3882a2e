#pragma once

#include "Model/SystemCheckItem.h"
#include "Operator/SystemCheckProbes.h"
#include "Operator/SystemCheckRowListModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class APIClient;
class TaskCancellation;
struct BoothEvent;

struct SystemCheckTiming {
    std::chrono::milliseconds firstPassGap{120};      // between the items of the first pass
    std::chrono::milliseconds monitorInterval{2000};  // between monitoring passes
    std::chrono::milliseconds internetTimeout{5000};
};

// The check list before an event starts, and its runner.
//
// The list (one row per item: title, state, text; `rows` for the screen) is built for the event's
// booth type, every item `checking`. start() runs the checks once: the
// event's printing flag is read from the service, the items are resolved
// from top to bottom, one at a time, a short gap apart; then the printer,
// DSLR camera and storage items are checked again every 2 s until stop() or
// the model's end. A monitored item changes only for a new text or a move
// into or out of `error`. Start is blocked while any item is `checking` or
// `error`.
//
// Each probe reads through an injectable function (Probes); an empty one
// reads the system's own. The run belongs to the model: it ends with it.
// GUI thread.
class SystemCheckModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The application (a ShellHost) and the local id of the event to check.
    Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY eventChanged)
    Q_PROPERTY(QString eventId READ eventId WRITE setEventId NOTIFY eventChanged)
    Q_PROPERTY(QString eventName READ eventName NOTIFY eventChanged)
    Q_PROPERTY(QString boothType READ boothType NOTIFY eventChanged)
    // "<name> · <boothType>"
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY eventChanged)
    // "Start 360 Booth" for exactly "360", "Start Photo Booth" otherwise.
    Q_PROPERTY(QString startLabel READ startLabel NOTIFY eventChanged)
    Q_PROPERTY(bool startBlocked READ startBlocked NOTIFY startBlockedChanged)
    // The list's rows, for the screen.
    Q_PROPERTY(SystemCheckRowListModel* rows READ rows CONSTANT)

public:
    // What the checks read, all replaceable.
    struct Probes {
        std::function<QCoro::Task<SystemCheckStatus>(std::optional<bool>)> printer;
        std::function<std::optional<PowerSource::Battery>()> battery;
        std::function<std::optional<QString>()> dslrCameraName;
        std::function<QCoro::Task<std::optional<QString>>()> connectionKind;
        std::function<std::optional<qint64>()> freeStorageBytes;
        std::function<qint64()> localCaptureStorageBytes;
        // The event assets item; none: the offline copy of the event.
        std::function<QCoro::Task<SystemCheckStatus>()> eventAssets;
        std::function<std::optional<QString>()> deviceToken;
        APIClient* client = nullptr;   // null: APIClient::shared()
    };
    struct Options {
        SystemCheckTiming timing;
        Probes probes;
    };

    // The fields of the event the check reads.
    struct Event {
        QString name;
        QString boothType = QStringLiteral("iPad");
        std::optional<QString> serverID;
        QString settingsPasscode;
    };

    explicit SystemCheckModel(QObject* parent = nullptr);
    explicit SystemCheckModel(Options options, QObject* parent = nullptr);
    ~SystemCheckModel() override;

    // A fresh list for the event (any run so far is stopped).
    void setEvent(const Event& event);
    void setEvent(const BoothEvent& event);
    const Event& event() const { return m_event; }

    QObject* app() const { return m_app; }
    void setApp(QObject* app);
    const QString& eventId() const { return m_eventId; }
    void setEventId(const QString& id);
    QString eventName() const { return m_event.name; }
    QString boothType() const { return m_event.boothType; }
    QString subtitle() const;
    QString startLabel() const;

    const QList<SystemCheckItem>& items() const { return m_items; }
    std::optional<bool> printingRequired() const { return m_printingRequired; }
    bool startBlocked() const { return SystemCheckItem::startBlocked(m_items); }

    // Starts the run once per list; later calls do nothing.
    Q_INVOKABLE void start();
    // Ends the run at its next wait.
    Q_INVOKABLE void stop();
    bool isRunning() const { return m_running; }

    // The whole run, for callers that await it.
    QCoro::Task<void> runChecks();
    // One monitoring pass: the printer, camera and storage items asked again
    // and replaced where their outcome changed (stops early once cancelled).
    QCoro::Task<void> monitoringPass(std::shared_ptr<TaskCancellation> cancellation = {});
    // The event's "printingEnabled", none when it cannot be read.
    QCoro::Task<std::optional<bool>> fetchEventFlags();
    // The outcome of one item's probe.
    QCoro::Task<SystemCheckStatus> resolve(SystemCheckItem item);

    // Sets one row's status (the runner's writes; screen fixtures).
    void setStatus(int row, const SystemCheckStatus& status);

    SystemCheckRowListModel* rows() const { return m_rows; }

Q_SIGNALS:
    void eventChanged();
    void startBlockedChanged();
    // One item's status changed (after the row's data changed).
    void itemChanged(int row);
    void finished();

private:
    void openFromApp();
    APIClient& client() const;

    Options m_options;
    Event m_event;
    QList<SystemCheckItem> m_items;
    SystemCheckRowListModel* m_rows = nullptr;
    std::optional<bool> m_printingRequired;
    std::shared_ptr<TaskCancellation> m_cancellation;
    quint64 m_listGeneration = 0;
    bool m_started = false;
    bool m_running = false;
    QPointer<QObject> m_app;
    QString m_eventId;
};
