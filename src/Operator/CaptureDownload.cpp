/*
 * Acts on a capture's file through the address that loadableURL() yields: a web address goes to
 * the browser or clipboard, a local file to the file manager. Each action checks the kind again
 * and does nothing when it does not fit.
 */
#include "CaptureDownload.h"

#include "Platform/FileManager.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace CaptureDownload {

bool offered(const EventMedia& media) { return media.loadableURL(media.url).has_value(); }

bool isLocalFile(const EventMedia& media) {
    const std::optional<QUrl> url = media.loadableURL(media.url);
    return url && url->isLocalFile();
}

void openInBrowser(const EventMedia& media) {
    const std::optional<QUrl> url = media.loadableURL(media.url);
    if (url && !url->isLocalFile()) QDesktopServices::openUrl(*url);
}

void copyLink(const EventMedia& media) {
    const std::optional<QUrl> url = media.loadableURL(media.url);
    // Fully encoded, so a space is copied as %20 and the link stays in one piece when pasted.
    if (url && !url->isLocalFile()) QGuiApplication::clipboard()->setText(url->toString(QUrl::FullyEncoded));
}

void showFile(const EventMedia& media) {
    const std::optional<QUrl> url = media.loadableURL(media.url);
    if (url && url->isLocalFile()) FileManager::showItem(url->toLocalFile());
}

}  // namespace CaptureDownload
