#pragma once

#include <QJsonObject>
#include <QString>

struct ServiceContext;

// An event document's counts of what the service holds for it, as every
// answer that carries the document gives them: "mediaCount" is the number of
// captures in the event's media list (originals included, as the list shows
// them) and "mediaBytes" the size of the files those captures are kept in,
// each hosted file counted once. A stored document's own counts are never
// read, so a document copied from elsewhere cannot claim captures the event
// does not have.
namespace EventCounts {

QJsonObject withHeldCounts(const ServiceContext& context, const QString& accountId, QJsonObject document);

}  // namespace EventCounts
