#pragma once

#include <QJsonObject>
#include <QString>

class ContentStore;

// How an event PATCH's effects and branding members become the event's
// records, applied to the merged document:
// - "filterIds" becomes `filters`: the account's filters, the library's and
//   the event's own with those ids, in the order sent; unknown ids are
//   dropped. A body with "filterIds" and "glamFilterEnabled" but no
//   "stickerSetId" is the whole effects body of an event without a set:
//   `stickerSet` goes (a body of changed keys alone leaves it).
// - "stickerSetId" becomes `stickerSet`, looked up the same way (an unknown
//   id leaves none).
// - A body with both gallery colours and no "galleryLogoUrl" is the whole
//   branding body of an event without a logo: `galleryLogoUrl` goes.
// The two id members stay in the document as they were sent.
namespace EventEffectsPatch {

QJsonObject applied(QJsonObject document, const QJsonObject& changes, const ContentStore& content,
                    const QString& accountId, const QJsonObject& stored);

}  // namespace EventEffectsPatch
