/*
 * Encodes the three member texts unconditionally, each under a key spelled like its member.
 */
#include "GalleryOnlyUpdate.h"

QJsonObject GalleryOnlyUpdate::toJson() const {
    return {{QStringLiteral("galleryCaptureDisplayMode"), galleryCaptureDisplayMode},
            {QStringLiteral("clientName"), clientName},
            {QStringLiteral("clientEmail"), clientEmail}};
}
