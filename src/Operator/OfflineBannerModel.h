#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class NetworkStatus;

// The banner of the event tabs while the booth service cannot be reached:
// `shown` follows NetworkStatus::isOnline at once, whatever the tab shows.
class OfflineBannerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString text READ text CONSTANT)

public:
    // Null: the process-wide network status.
    explicit OfflineBannerModel(QObject* parent = nullptr);
    OfflineBannerModel(NetworkStatus* network, QObject* parent);

    bool shown() const;
    static QString text();

Q_SIGNALS:
    void shownChanged();

private:
    QPointer<NetworkStatus> m_network;
};
