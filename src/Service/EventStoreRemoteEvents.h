#pragma once

#include "Model/BoothEvent.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class APIClient;
class QByteArray;
class QJsonObject;

// The account's events as GET device/events lists them, each made a stored
// record, in the answer's order. Throws APIError.
QCoro::Task<QList<BoothEvent>> fetchRemoteEvents(APIClient& client, QString token);

// The answer's "events" read into stored records. The documents are
// independent, so slices of a long list are decoded on worker threads at
// once; the answer's order is kept, and the first failing document (lowest
// index) fails the whole list with the key path a sequential read gives
// ("events[3].name"). Throws DecodingError.
QList<BoothEvent> decodeRemoteEventList(const QJsonObject& object);
// The same from the answer's text: the list's documents are also parsed in
// their slices. An answer that is not as the service writes it, or one
// whose list does not read, is parsed whole, so every failure reads as
// `Json::parseObject` and the above give it.
QList<BoothEvent> decodeRemoteEventList(const QByteArray& bytes);
