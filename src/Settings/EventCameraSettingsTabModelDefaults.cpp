// The device camera's defaults: the note, the camera choice, the picture
// shape and mirroring (the rows of Camera Defaults for every booth type but
// "DSLR" and "Mirror").

#include "EventCameraSettingsTabModel.h"

#include <QVariantMap>

namespace {

QVariantMap cameraDefaultsOption(const QString& value, const QString& title) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
}

}  // namespace

QString EventCameraSettingsTabModel::noteLead() { return tr("Remote camera control. "); }

bool EventCameraSettingsTabModel::showsDeviceNote() const {
    return boothType() == QLatin1String("iPad") || boothType() == QLatin1String("360");
}

QString EventCameraSettingsTabModel::deviceNote() const {
    if (!showsDeviceNote()) return {};
    const QString device = boothType() == QLatin1String("360") ? tr("iPhone or iPad") : tr("iPad");
    return tr("This ") + boothType() + tr(" event's camera runs on the ") + device +
           tr(", so a computer can't preview it here.");
}

QString EventCameraSettingsTabModel::styledNote(const QString& lead, const QString& rest) {
    return QStringLiteral("<b>") + lead.toHtmlEscaped() + QStringLiteral("</b>") + rest.toHtmlEscaped();
}

QString EventCameraSettingsTabModel::deviceNoteStyled() const {
    return showsDeviceNote() ? styledNote(noteLead(), deviceNote()) : QString();
}

QString EventCameraSettingsTabModel::dslrNoteStyled() { return styledNote(noteLead(), dslrNote()); }

QVariantList EventCameraSettingsTabModel::cameraOptions() const {
    if (boothType() == QLatin1String("360"))
        return {cameraDefaultsOption(QStringLiteral("back"), tr("Back Camera")),
                cameraDefaultsOption(QStringLiteral("ultraWide"), tr("Ultra-Wide Camera"))};
    return {cameraDefaultsOption(QStringLiteral("front"), tr("Front")),
            cameraDefaultsOption(QStringLiteral("back"), tr("Back"))};
}

QVariantList EventCameraSettingsTabModel::aspectRatioOptions() {
    return {cameraDefaultsOption(QStringLiteral("portrait-3-4"), tr("Portrait 3:4")),
            cameraDefaultsOption(QStringLiteral("landscape-4-3"), tr("Landscape 4:3")),
            cameraDefaultsOption(QStringLiteral("square"), tr("Square")),
            cameraDefaultsOption(QStringLiteral("portrait-2-3"), tr("Portrait 2:3")),
            cameraDefaultsOption(QStringLiteral("landscape-3-2"), tr("Landscape 3:2"))};
}
