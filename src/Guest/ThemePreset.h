#pragma once

#include <QList>
#include <QString>

struct BoothEvent;

// One background gradient preset of the welcome screen editor: its name (the
// swatch's identity, never shown) and the top and bottom colours as "#RRGGBB".
struct ThemePreset {
    QString name;
    QString start;
    QString end;

    // The record's background is this preset: both colour texts equal the
    // preset's exactly (case and all; they are not read as colours).
    bool isCurrent(const BoothEvent& event) const;

    bool operator==(const ThemePreset&) const = default;
};

// The six presets, in the order the editor shows them. The first is the
// background of a new record.
const QList<ThemePreset>& themePresets();
