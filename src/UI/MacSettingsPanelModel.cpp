/*
 * Chooses the panel's colours from ink and white, swapping the two for a selected row so that its
 * title and switch stand out against the ink background.
 */
#include "MacSettingsPanelModel.h"

#include "Core/HexColor.h"
#include "UI/EventUI.h"
#include "UI/KitSingleton.h"

MacSettingsPanelModel& MacSettingsPanelModel::shared() { return kitSingletonInstance<MacSettingsPanelModel>(); }
MacSettingsPanelModel* MacSettingsPanelModel::create(QQmlEngine*, QJSEngine*) {
    return kitSingletonForQml<MacSettingsPanelModel>();
}

QColor MacSettingsPanelModel::rowForeground(bool selected) { return selected ? QColor(Qt::white) : EventUI::ink(); }

QColor MacSettingsPanelModel::rowBackground(bool selected) { return selected ? EventUI::ink() : QColor(Qt::transparent); }

QColor MacSettingsPanelModel::miniSwitchTrack(bool isOn, bool rowSelected) {
    // An off switch looks the same in every row, so the selection matters only once it is on.
    if (!isOn) return colorFromHex(u"#CFCFCF");
    return rowSelected ? QColor(Qt::white) : EventUI::ink();
}

QColor MacSettingsPanelModel::miniSwitchKnob(bool isOn, bool rowSelected) {
    return isOn && rowSelected ? EventUI::ink() : QColor(Qt::white);
}
