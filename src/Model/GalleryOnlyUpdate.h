#pragma once

#include <QJsonObject>
#include <QString>

// The gallery e-mail screen's settings body: the gallery's capture display
// mode and the client's name and e-mail, three texts always sent (empty
// texts included) and nothing else.
struct GalleryOnlyUpdate {
    QString galleryCaptureDisplayMode;
    QString clientName;
    QString clientEmail;

    QJsonObject toJson() const;
    bool operator==(const GalleryOnlyUpdate&) const = default;
};
