// The strip cut check: a warning when the event has 2 × 6 strip templates
// and the selected printer cannot cut them.

#include "EventPrintingSettingsTabModel.h"

#include "Settings/PrintSetupRules.h"

QList<RemoteTemplate> EventPrintingSettingsTabModel::stripTemplates() const {
    return PrintSetupRules::stripTemplates(assignedTemplates());
}

bool EventPrintingSettingsTabModel::printerSupportsStripCut() const {
    return PrintSetupRules::printerSupportsStripCut(capabilities().mediaOptions);
}

QString EventPrintingSettingsTabModel::cutSupportWarning() const {
    return PrintSetupRules::cutSupportWarning(assignedTemplates(), capabilities(), isDiscoveringCapabilities());
}
