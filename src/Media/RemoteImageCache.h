#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QNetworkAccessManager;

namespace QCoro {
template <typename T> class Task;
}

// Downloads images named by URL text for the booth. This plain version
// fetches each request on its own; only http(s) addresses are loaded.
// GUI thread only.
class RemoteImageCache : public QObject {
    Q_OBJECT
public:
    static RemoteImageCache& shared();

    // The decoded image, or nothing (not http(s), transfer failure, not an image).
    QCoro::Task<std::optional<QImage>> image(QString url);
    // Every address of the list whose image could be obtained.
    QCoro::Task<QHash<QString, QImage>> preloadedImages(QStringList urls);

private:
    explicit RemoteImageCache(QObject* parent = nullptr);
    QNetworkAccessManager* m_session;
};
