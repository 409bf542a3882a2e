// The device camera's defaults: the note, the camera choice, the picture
// shape and mirroring (the rows of Camera Defaults for every booth type but
// "DSLR" and "Mirror").

#include "EventCameraSettingsTabModel.h"

#include "UI/SettingsForm.h"

#include <QVariantMap>

QString EventCameraSettingsTabModel::noteLead() { return tr("Remote camera control. "); }

// Also guards both note texts below, so they are empty for every other booth type.
bool EventCameraSettingsTabModel::showsDeviceNote() const {
    return boothType() == QLatin1String("iPad") || boothType() == QLatin1String("360");
}

QString EventCameraSettingsTabModel::deviceNote() const {
    if (!showsDeviceNote()) return {};
    const QString device = boothType() == QLatin1String("360") ? tr("iPhone or iPad") : tr("iPad");
    // For "360" the parts join to "This 360 event's camera runs on the iPhone or iPad, so a
    // computer can't preview it here." Each part is translated alone, so the spaces at its ends
    // must stay in the translations.
    return tr("This ") + boothType() + tr(" event's camera runs on the ") + device +
           tr(", so a computer can't preview it here.");
}

QString EventCameraSettingsTabModel::styledNote(const QString& lead, const QString& rest) {
    // Each text is escaped before the bold tags are added; escaping the joined string would show
    // the tags themselves as text.
    return QStringLiteral("<b>") + lead.toHtmlEscaped() + QStringLiteral("</b>") + rest.toHtmlEscaped();
}

QString EventCameraSettingsTabModel::deviceNoteStyled() const {
    return showsDeviceNote() ? styledNote(noteLead(), deviceNote()) : QString();
}

QString EventCameraSettingsTabModel::dslrNoteStyled() const { return styledNote(noteLead(), dslrNote()); }

QVariantList EventCameraSettingsTabModel::cameraOptions() const {
    // The stored value "back" is shared by both lists but titled differently, and "front" is
    // missing for "360": titleFor() on that list returns the bare "front".
    if (boothType() == QLatin1String("360"))
        return {SettingsOption::entry(QStringLiteral("back"), tr("Back Camera")), SettingsOption::entry(QStringLiteral("ultraWide"), tr("Ultra-Wide Camera"))};
    return {SettingsOption::entry(QStringLiteral("front"), tr("Front")), SettingsOption::entry(QStringLiteral("back"), tr("Back"))};
}

// Only the titles are translated; the first text of each entry is the value and must stay the same
// in every language.
QVariantList EventCameraSettingsTabModel::aspectRatioOptions() {
    return {SettingsOption::entry(QStringLiteral("portrait-3-4"), tr("Portrait 3:4")),
            SettingsOption::entry(QStringLiteral("landscape-4-3"), tr("Landscape 4:3")), SettingsOption::entry(QStringLiteral("square"), tr("Square")),
            SettingsOption::entry(QStringLiteral("portrait-2-3"), tr("Portrait 2:3")),
            SettingsOption::entry(QStringLiteral("landscape-3-2"), tr("Landscape 3:2"))};
}
