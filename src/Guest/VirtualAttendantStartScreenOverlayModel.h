#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BoothSettings;

// The digital host's start screen: its video, looping with its own sound,
// until a tap anywhere dismisses it. GUI thread only.
class VirtualAttendantStartScreenOverlayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit VirtualAttendantStartScreenOverlayModel(QObject* parent = nullptr) : QObject(parent) {}

    // The start-screen video the idle booth shows, when the digital host is
    // on and its address is an http(s) one; none otherwise.
    static std::optional<QUrl> startScreenVideoURL(const BoothSettings& settings);

    // A tap: the first sends `dismissed`, later ones nothing.
    Q_INVOKABLE void tap();

Q_SIGNALS:
    void dismissed();

private:
    bool m_dismissed = false;
};
