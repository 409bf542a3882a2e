#pragma once

#include "Model/RemoteTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// One size or rendition of a picker card: what its preview draws and what a
// pick applies. Addresses are http(s) only (absent otherwise).
struct LibraryPickerVariant {
    QString id;
    QString label;
    std::optional<qint64> photos;
    RemoteTemplate templateValue;
    bool strip = false;  // a 2×6 strip page: the thumbnail shows its left half
    std::optional<QUrl> animatedUrl;
    std::optional<QUrl> posterVideo;
    std::optional<QUrl> posterImage;
};

// One card of a library picker: one of the account's own designs ("mine") or
// one design of the service's library, with the variants to choose from.
// Ids are unique within one picker.
struct LibraryPickerEntry {
    QString id;
    QString title;
    QString subtitle;
    std::optional<QString> category;
    bool mine = false;
    QList<LibraryPickerVariant> variants;
    QStringList categories;
};
