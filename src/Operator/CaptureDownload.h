#pragma once

#include "Model/EventMedia.h"

// "Download" of a capture preview. There is no share picker here: a capture
// on the service offers "Open in browser" and "Copy link" of its file's
// address; a capture still queued on this computer shows its own file in the
// file manager. Nothing is fetched or written. Only http(s) addresses or the
// capture's own queued file are acted on.
namespace CaptureDownload {

// The capture's file can be offered at all.
bool offered(const EventMedia& media);
bool isLocalFile(const EventMedia& media);
void openInBrowser(const EventMedia& media);
void copyLink(const EventMedia& media);
void showFile(const EventMedia& media);

}  // namespace CaptureDownload
