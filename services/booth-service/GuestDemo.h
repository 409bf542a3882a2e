#pragma once

#include <QJsonObject>
#include <QString>

struct ServiceContext;

// The demo events of the guest screens: "demo-hands-free" and "demo-host"
// (the digital host with its clips), made with the other demo events.
namespace GuestDemo {

bool isGuestEvent(const QString& id);

// Adds what a guest-screen demo event has beyond the event document: the
// hands-free gate, the AI styles (two of them failing), the review screen for
// the hands-free event and, for the host event, its clips. Other events are left as they are.
void dress(ServiceContext& context, const QString& accountId, QJsonObject& document);

// The host event with its clip addresses on this start's origin (the port
// may change between starts); other documents unchanged.
QJsonObject withHostClipsOnOrigin(ServiceContext& context, const QString& accountId, const QJsonObject& document);

}  // namespace GuestDemo
