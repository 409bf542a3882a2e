/*
 * Gives each live gallery section the one text used as both id and row title, so rewording it also
 * changes the lookup.
 */
#include "LiveGallerySubSection.h"

QString rawValue(LiveGallerySubSection sub) {
    switch (sub) {
    case LiveGallerySubSection::options: return QStringLiteral("Gallery Options");
    case LiveGallerySubSection::branding: return QStringLiteral("Use Branding Settings");
    case LiveGallerySubSection::password: return QStringLiteral("Password Protection");
    case LiveGallerySubSection::emptyState: return QStringLiteral("Empty State");
    }
    return {};
}
