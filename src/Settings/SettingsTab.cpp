/*
 * Turns each settings tab into its title and works out a booth type's tabs by starting from the
 * full list and striking out what that type lacks.
 */
#include "SettingsTab.h"

QString rawValue(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::info: return QStringLiteral("Info");
    case SettingsTab::interface: return QStringLiteral("Interface");
    case SettingsTab::camera: return QStringLiteral("Camera");
    case SettingsTab::modes: return QStringLiteral("Modes");
    case SettingsTab::effects: return QStringLiteral("Effects");
    case SettingsTab::branding: return QStringLiteral("Branding");
    case SettingsTab::liveGallery: return QStringLiteral("Live Gallery");
    case SettingsTab::sharing: return QStringLiteral("Sharing");
    case SettingsTab::sharingStation: return QStringLiteral("Sharing Station");
    case SettingsTab::printing: return QStringLiteral("Printing");
    }
    // Reached only by a value outside the enumerators. With no default case above, a compiler that
    // checks enum switches can point out a new tab that has no title yet.
    return {};
}

namespace SettingsTabs {

QList<SettingsTab> visible(const QString& boothType) {
    QList<SettingsTab> tabs = allCases<SettingsTab>();
    // removeAll keeps the order of what stays, so the result is still in case order: eight of the
    // ten tabs here, six for "Virtual".
    if (boothType == QLatin1String("360")) {
        tabs.removeAll(SettingsTab::effects);
        tabs.removeAll(SettingsTab::printing);
    } else if (boothType == QLatin1String("Virtual")) {
        tabs.removeAll(SettingsTab::camera);
        tabs.removeAll(SettingsTab::effects);
        tabs.removeAll(SettingsTab::sharingStation);
        tabs.removeAll(SettingsTab::printing);
    }
    return tabs;
}

}  // namespace SettingsTabs
