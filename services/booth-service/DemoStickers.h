#pragma once

#include <QImage>
#include <QList>
#include <QString>

// The demo's stickers, drawn here: 512 x 512 pictures on a see-through
// ground, each with a white edge as a printed sticker has. The same bytes
// come out on every run (no randomness, no clock).
namespace DemoStickers {

struct Sticker {
    QString id;  // the sticker's id in the events' sticker set
    QImage (*draw)();
};

// Those of the shared event document first ("st_rings", "st_heart",
// "st_just_married"), then the demo's own.
const QList<Sticker>& all();

}  // namespace DemoStickers
