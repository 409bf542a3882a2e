#pragma once

#include "ViewFixtureEntry.h"

#include <QList>

// The settings editor's device preview for render-view and the QML load
// test: the panel on a model of its own (`givenModel`, kept as the
// fixture's screen model) with the inputs set directly and a scripted DSLR,
// so nothing reaches a camera or the service.
namespace DevicePreviewViewFixtures {

using Entry = ViewFixtureEntry;

const QList<Entry>& entries();

}  // namespace DevicePreviewViewFixtures
