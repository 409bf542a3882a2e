#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The process-wide downloader of remote pictures (http and https only).
class RemoteImageCache : public QObject {
public:
    static RemoteImageCache& shared();
    QCoro::Task<std::optional<QImage>> image(QString url);
    QCoro::Task<QHash<QString, QImage>> preloadedImages(QStringList urls);
};
