#pragma once

#include "Model/BoothEvent.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class APIClient;

// The account's events as GET device/events lists them, each made a stored
// record, in the answer's order. Throws APIError.
QCoro::Task<QList<BoothEvent>> fetchRemoteEvents(APIClient& client, QString token);
