#pragma once

#include <QJsonObject>
#include <QString>

// A font file uploaded to the account. Every key is required.
struct RemoteCustomFont {
    QString id;
    QString name;
    QString fileUrl;
    QString format;  // as the service names it: "truetype", "opentype"…

    static RemoteCustomFont fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteCustomFont&) const = default;
};
