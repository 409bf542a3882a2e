#pragma once

#include "Model/EventMedia.h"

#include <QList>
#include <QString>

#include <exception>

// What the capture screens share about deleting captures: removal is
// instant, and a deletion the service did not carry out puts the captures
// back where they were.
namespace CaptureDeletion {

// True when `error` means the captures may still be on the service: any
// failure but the service's 404 (already gone). No device token counts as
// not deleted.
bool leftCapturesInPlace(const std::exception& error);

// Puts `removed` back into `current` in the places they held in `before`
// (each after the nearest earlier capture of `before` still listed, or
// first). Captures already listed again (a reload brought them back) are
// not added twice.
void restore(QList<EventMedia>& current, const QList<EventMedia>& before, const QList<EventMedia>& removed);

// "Couldn't delete 1 capture. Try again." / "Couldn't delete 3 captures. Try again."
QString failureText(qsizetype count);

}  // namespace CaptureDeletion
