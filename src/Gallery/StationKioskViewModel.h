#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class APIClient;
class BoothSettings;
class TaskCancellation;
Q_MOC_INCLUDE("Model/BoothSettings.h")

namespace QCoro {
template <typename T> class Task;
}

// What the kiosk works with (tests replace them).
struct StationKioskDependencies {
    APIClient* client = nullptr;                      // null: APIClient::shared()
    std::function<QCoro::Task<void>()> refreshFonts;  // empty: the font library's custom fonts
    std::function<void()> forgetCode;                 // empty: EventStore::clearStationCode
    std::chrono::milliseconds reloadInterval{60000};
};

// The sharing station's root (StationKioskView): it loads the station's
// event with the code (GET station/event, the code as the bearer token),
// keeps the event's live settings for the gallery and the settings sheet,
// and reloads them silently every 60 s while it is shown.
//
// A load applies the event to `settings` (the event's id; its name as the
// title unless the station has a name of its own), waits for the account's
// custom fonts, then marks the kiosk loaded, for good. A first load that
// fails shows "Couldn't reach Vorquillane. Check the internet connection."
// with "Try again" and "Back"; later or silent failures change nothing. A
// rejected code (unauthorized) at any load ends the station without a
// word. Ending the station, by that, by "Back" or by the gallery's exit
// road, forgets the stored code first and then emits exitRequested(), once.
//
// GUI thread only. Loads are not serialised; each applies its own answer.
// Tasks hold the model weakly and stop with it.
class StationKioskViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(BoothSettings* settings READ settings CONSTANT)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    // "gallery", "error" or "loading": what the kiosk shows.
    Q_PROPERTY(QString content READ content NOTIFY stateChanged)

public:
    using Dependencies = StationKioskDependencies;

    explicit StationKioskViewModel(QObject* parent = nullptr);
    StationKioskViewModel(QString code, Dependencies dependencies, QObject* parent = nullptr);
    ~StationKioskViewModel() override;

    const QString& code() const { return m_code; }
    void setCode(const QString& code);
    BoothSettings* settings() const { return m_settings; }
    bool loaded() const { return m_loaded; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    QString content() const;
    bool ended() const { return m_ended; }

    // Starts the first load and the reload loop (once).
    Q_INVOKABLE void appear();
    // Stops the reload loop.
    Q_INVOKABLE void disappear();
    QCoro::Task<void> load(bool silent);
    // The error screen's buttons.
    Q_INVOKABLE void tryAgain();
    Q_INVOKABLE void back();
    // The gallery's exit road.
    Q_INVOKABLE void exitStation();
    // The settings sheet closed: read the event back, silently.
    Q_INVOKABLE void settingsChanged();

    static QString unreachableText();

Q_SIGNALS:
    void codeChanged();
    void stateChanged();
    // The station has ended and the stored code is gone.
    void exitRequested();

private:
    static QCoro::Task<void> reloadLoop(QPointer<StationKioskViewModel> self, std::shared_ptr<TaskCancellation> stop);
    APIClient& client() const;
    void end();

    QString m_code;
    Dependencies m_dependencies;
    BoothSettings* m_settings;
    bool m_loaded = false;
    std::optional<QString> m_error;
    bool m_appeared = false;
    bool m_ended = false;
    std::shared_ptr<TaskCancellation> m_reloadStop;
};
