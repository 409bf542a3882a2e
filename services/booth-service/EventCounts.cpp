#include "EventCounts.h"

#include "ContentStore.h"
#include "MediaFiles.h"
#include "Router.h"

#include <QFileInfo>
#include <QSet>

namespace EventCounts {

QJsonObject withHeldCounts(const ServiceContext& context, const QString& accountId, QJsonObject document) {
    const QString eventId = document.value(QStringLiteral("id")).toString();
    const QList<QJsonObject> captures =
        ContentStore::of(context).documents(QStringLiteral("capture"), accountId, eventId);
    QSet<QString> files;
    qint64 bytes = 0;
    for (const QJsonObject& capture : captures) {
        const std::optional<QString> path = MediaFiles::hostedPath(context, capture.value(QStringLiteral("url")).toString());
        if (!path || files.contains(*path)) continue;
        files.insert(*path);
        bytes += QFileInfo(*path).size();
    }
    document.insert(QStringLiteral("mediaCount"), qint64(captures.size()));
    document.insert(QStringLiteral("mediaBytes"), bytes);
    return document;
}

}  // namespace EventCounts
