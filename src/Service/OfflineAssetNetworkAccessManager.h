#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

// An access manager that answers GET requests for cacheable service media
// from the offline copies (downloading and saving them first when there is
// none) and passes every other request to the network. A request is passed
// over when it is not a GET, asks for a byte range, carries the plain header,
// or has the attribute `handledAttribute` set. What goes to the network goes
// over HTTP/1.1 unless the request says otherwise (Http2AllowedAttribute).
class OfflineAssetNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    // Any caller may set this request attribute to keep a request away from
    // the offline copies.
    static constexpr QNetworkRequest::Attribute handledAttribute =
        QNetworkRequest::Attribute(QNetworkRequest::User + 71);

    explicit OfflineAssetNetworkAccessManager(QObject* parent = nullptr);

    static bool canAnswer(const QNetworkRequest& request, QNetworkAccessManager::Operation operation);

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;
};

// Gives every QML engine's loads to an OfflineAssetNetworkAccessManager.
class OfflineAssetNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override;
};
