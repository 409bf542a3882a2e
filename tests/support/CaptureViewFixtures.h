#pragma once

struct ViewFixture;

// The Captures tab and the gallery e-mail screen for render-view and the QML
// load test: models filled as a finished load fills them, their pictures
// served by a loopback peer of the fixture's own (a GIF's own file never
// answers, so its preview keeps its loading cover). No device token, so
// nothing reaches a service; a deletion fails and comes back with its line.
namespace CaptureViewFixtures {

struct TabOptions {
    bool empty = false;       // no captures
    bool selecting = false;   // selection mode with two ticked
    bool filterOpen = false;  // the filter panel open
    bool offline = false;     // the offline banner
    bool deleteFailure = false;
};
// "model": the tab's state (EventCapturesTab).
void makeTab(ViewFixture& f, const TabOptions& options);

// The tab's preview of a GIF that has not arrived, before or after the slow note.
void makePreview(ViewFixture& f, bool slow);

struct GalleryOptions {
    bool clients = true;        // a linked client and the account's clients
    bool sent = false;          // after a send the service answered as sent
    bool deleteFailure = false; // a deletion of two captures came back
    bool preview = false;       // a photo open in the preview
    bool clientMenu = false;    // the client menu open
};
// "model": the screen's state (SendGalleryEmailNowView, GalleryCapturePreviewSheet).
void makeGallery(ViewFixture& f, const GalleryOptions& options);

}  // namespace CaptureViewFixtures
