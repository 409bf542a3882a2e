#include "Operator/ActionTab.h"

QString rawValue(ActionTab tab) {
    switch (tab) {
    case ActionTab::start: return QStringLiteral("Start");
    case ActionTab::capture: return QStringLiteral("Capture");
    case ActionTab::actions: return QStringLiteral("Actions");
    }
    return {};
}
