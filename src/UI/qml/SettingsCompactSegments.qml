import QtQuick
import Vorquillane

// A pill of segments without a caption, as wide as its segments: each title
// stays on one line at its natural width, never wrapped or cut. Clicking a
// segment emits edited(value); the caller writes `selection`.
SettingsSegmentGroup {
    compact: true
}
