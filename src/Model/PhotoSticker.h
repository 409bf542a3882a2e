#pragma once

#include <QList>
#include <QString>

// A built-in emoji sticker, offered when the event has no sticker set.
struct PhotoSticker {
    QString id;
    QString emoji;

    // The eight built-in stickers, in the order the picker shows them.
    static const QList<PhotoSticker>& placeholderLibrary();
};
