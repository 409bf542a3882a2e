#pragma once

struct ViewFixture;

// The drawn design pictures' states for render-view and the QML load test:
// template icons in both styles, library thumbnails and overlay previews.
// Pictures (the demo photos among them) come from the fixture's own clip
// server, which stands as the service origin while the fixture lives.
namespace DesignPictureFixtures {

// A 1200 × 1800 template holding every element kind, in the card's style.
bool templateIconKinds(ViewFixture& f);
// The same template, turned and faded elements and round slots, pack style.
bool packPhotoKinds(ViewFixture& f);
// A two-strip page: only its left strip shows.
bool libraryThumbStrip(ViewFixture& f);
// A clear overlay frame drawn over the demo photo.
bool libraryThumbOverPhoto(ViewFixture& f);
// A design standing for itself with a poster image.
bool libraryThumbPoster(ViewFixture& f);
// A portrait still overlay (a frame, clear in the middle) over the demo photo.
bool shapedOverlayPreview(ViewFixture& f);
// A portrait looping overlay over the demo photo.
bool animatedOverlayPreview(ViewFixture& f);

}  // namespace DesignPictureFixtures
