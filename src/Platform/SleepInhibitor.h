#pragma once

#include <QObject>
#include <QString>

#include <optional>

// Keeps the display and the system from idle sleep for as long as it is held,
// through the freedesktop interfaces on D-Bus: the session's screen saver
// (display) and logind (system idle sleep). Where no bus or service answers it
// does nothing; a kiosk without them has nothing to inhibit.
class SleepInhibitor : public QObject {
    Q_OBJECT
public:
    explicit SleepInhibitor(QObject* parent = nullptr);
    ~SleepInhibitor() override;

    // Begins the inhibition with `reason`; true when any service accepted it.
    bool begin(const QString& applicationName, const QString& reason);

    std::optional<uint> screenSaverCookie() const { return m_screenSaverCookie; }
    bool holdsSystemLock() const { return m_systemLockFd >= 0; }

private:
    std::optional<uint> m_screenSaverCookie;
    int m_systemLockFd = -1;
};
