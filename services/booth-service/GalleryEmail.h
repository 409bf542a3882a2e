#pragma once

#include <QString>

class QJsonObject;
class Store;

// The account's gallery e-mail rules: addresses the account has switched off
// (a send to one answers {"sent": false}), and the members a finished event
// still takes (its gallery display mode and client).
namespace GalleryEmail {

bool isDisabled(const Store& store, const QString& accountId, const QString& email);
void disable(Store& store, const QString& accountId, const QString& email);
// An event whose gallery e-mail the account switched off (by its id).
bool isEventDisabled(const Store& store, const QString& accountId, const QString& eventId);
void disableEvent(Store& store, const QString& accountId, const QString& eventId);

// True when every member of a PATCH body is one of the gallery e-mail
// screen's three.
bool onlyGalleryMembers(const QJsonObject& body);

}  // namespace GalleryEmail
