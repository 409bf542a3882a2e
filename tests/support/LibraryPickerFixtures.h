#pragma once

#include "Model/RemoteTemplate.h"

#include <QList>

class QObject;
struct ViewFixture;

// The library picker sheet, the pill menu and the overlay and photo-layout
// rows for render-view and the QML load test. Pictures (overlay frames, the
// demo photos) come from the fixture's own clip server, which stands as the
// service origin while the fixture lives; libraries come from ready loaders.
namespace LibraryPickerFixtures {

bool pickerOverlays(ViewFixture& f);
bool pickerOverlayDetail(ViewFixture& f);
bool pickerLayouts(ViewFixture& f);
bool pickerAttract(ViewFixture& f);
bool pickerError(ViewFixture& f);
bool pillMenuOpen(ViewFixture& f);
bool overlayRowEmpty(ViewFixture& f);
bool overlayRowBlocked(ViewFixture& f);
bool overlayRowFrame(ViewFixture& f);
bool overlayRowStillUrl(ViewFixture& f);
bool overlayRowAnimatedUrl(ViewFixture& f);
bool layoutRowEmpty(ViewFixture& f);
bool layoutRowThree(ViewFixture& f);

// For a screen that draws the demo photos: the fixture's clip server serves
// them as the service origin (put back when `owner` goes).
void serveDemoPhotos(ViewFixture& f, QObject* owner);

// For a screen that draws templates: the demo photos as serveDemoPhotos
// does, and one picture for every background and image element of
// `templates`, whose addresses are pointed at it.
void serveTemplatePictures(ViewFixture& f, QObject* owner, QList<RemoteTemplate>& templates);

}  // namespace LibraryPickerFixtures
