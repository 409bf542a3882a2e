#pragma once

#include <QObject>

// The tethered DSLR back end. For now it only tracks whether discovery has
// been asked for; the camera link itself arrives with the DSLR back end.
class EDSDKCameraController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static EDSDKCameraController& shared();

    // Brings discovery up; may be called again at any time.
    void startBrowsing();
    // Closes the camera session and shuts discovery down.
    void stopBrowsing();

    bool isBrowsing() const { return m_browsing; }
    int startBrowsingCalls() const { return m_startCalls; }

private:
    bool m_browsing = false;
    int m_startCalls = 0;
};
