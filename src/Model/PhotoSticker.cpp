/*
 * Holds the fixed list of built-in emoji stickers.
 */
#include "PhotoSticker.h"

const QList<PhotoSticker>& PhotoSticker::placeholderLibrary() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; later calls hand out the same list.
    static const QList<PhotoSticker> library{
        {QStringLiteral("party-popper"), QString::fromUtf8("\U0001F389")},
        {QStringLiteral("heart"), QString::fromUtf8("\u2764\uFE0F")},
        {QStringLiteral("star"), QString::fromUtf8("\u2B50\uFE0F")},
        {QStringLiteral("sunglasses"), QString::fromUtf8("\U0001F60E")},
        {QStringLiteral("crown"), QString::fromUtf8("\U0001F451")},
        {QStringLiteral("fire"), QString::fromUtf8("\U0001F525")},
        {QStringLiteral("balloon"), QString::fromUtf8("\U0001F388")},
        {QStringLiteral("confetti"), QString::fromUtf8("\U0001F38A")},
    };
    return library;
}
