#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The sentence of the banner over an event whose settings are run from the
// web dashboard: "Managed from the web dashboard at <domain> — editing here
// is disabled.", the domain being the host of the service's web origin (the
// user default "serviceOrigin"), read when the banner is made. GUI thread.
class ManagedByDashboardBannerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString notice READ notice CONSTANT)
public:
    explicit ManagedByDashboardBannerModel(QObject* parent = nullptr);

    const QString& notice() const { return m_notice; }
    static QString notice(const QString& domain);
    // The host of the configured service origin.
    static QString domain();

private:
    QString m_notice;
};
