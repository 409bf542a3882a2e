#pragma once

#include "Model/RemoteTemplateElement.h"

#include <QList>
#include <QString>

#include <optional>

// The value of one template canvas: its elements (back to front), size in
// template pixels, background colour ("#RRGGBB" or "transparent") and
// background image address. The editor's undo steps and the canvases of the
// modes not shown are kept as snapshots.
struct TemplateEditorSnapshot {
    QList<RemoteTemplateElement> elements;
    qint64 width = 0;
    qint64 height = 0;
    QString backgroundColor;
    std::optional<QString> backgroundImageUrl;

    // Field by field; elements compare every field of theirs.
    bool operator==(const TemplateEditorSnapshot&) const = default;
};
