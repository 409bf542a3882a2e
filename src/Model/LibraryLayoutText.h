#pragma once

#include "Model/RemoteTemplateElement.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <optional>

// Shared helpers of the library pickers: photo counts, size labels, the 2×6
// strip test and the demo photo laid under overlay designs. Pure; safe from
// any thread.
namespace LibraryLayoutText {

// Photos a list of elements takes: each "photoSlot" without a slot index
// counts one, and slots with an index count once per distinct index.
int photoCount(const QList<RemoteTemplateElement>& elements);

// "(^|[^0-9])2\s*[x×]\s*6([^0-9]|$)", case-insensitive, with Unicode `\s`
// (so a no-break space between the numbers counts).
const QRegularExpression& stripPattern();
bool matchesStrip(const QString& text);

// The label of a w × h layout (300 pixels per inch): "2×6 Strip" for a strip
// named so whose half width and height are whole inches, "6×4 Landscape",
// "4×6 Portrait" or "4×4 Square" for whole inches, else "1080×1920".
QString layoutSizeLabel(qint64 w, qint64 h, const std::optional<QString>& name);
// The same for a name already tested against the strip pattern.
QString layoutSizeLabel(qint64 w, qint64 h, bool stripName);

// The service web origin followed by "/demo-photos/1.jpg"; absent when the
// origin does not make an http(s) address.
std::optional<QUrl> demoPhoto();

}  // namespace LibraryLayoutText
