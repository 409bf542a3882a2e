#pragma once

#include "Content/LibraryPickerEntry.h"

#include <QList>

struct AttractLibraryAlbum;
struct LibraryDesign;
struct RemoteAttractScreen;

// Builders of picker entries from the records they show. Pure functions: no
// builder fails; a URL text that is absent or not an http(s) address gives
// an absent URL. Library builders make one entry per design; only
// `ownLayouts` groups and sorts.
namespace LibraryEntries {

LibraryPickerEntry attract(const AttractLibraryAlbum& album);
LibraryPickerEntry ownAttract(const RemoteAttractScreen& screen);
LibraryPickerEntry overlay(const LibraryDesign& design);
LibraryPickerEntry ownOverlay(const RemoteTemplate& overlayTemplate);
LibraryPickerEntry layout(const LibraryDesign& design);

// The account's layouts (templates without an overlay type; with
// `squareOnly`, only those wider than 0 and as high as wide), grouped on the
// name before the first " — " (spaces and tabs trimmed). A group of one goes
// under "Basic". Keys in code-point order, "Basic" last; templates in input
// order within a group.
QList<LibraryPickerEntry> ownLayouts(const QList<RemoteTemplate>& templates, bool squareOnly);

// Ascending code-point order (QString's own `<` compares UTF-16 units).
bool codePointLess(QStringView a, QStringView b);

}  // namespace LibraryEntries
