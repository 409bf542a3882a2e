#include "DashboardTab.h"

#include <QCoreApplication>

QString rawValue(DashboardTab tab) {
    switch (tab) {
    case DashboardTab::overview: return QStringLiteral("Overview");
    case DashboardTab::captures: return QStringLiteral("Captures");
    case DashboardTab::analytics: return QStringLiteral("Analytics");
    case DashboardTab::settings: return QStringLiteral("Settings");
    }
    return {};
}

QString label(DashboardTab tab) {
    switch (tab) {
    case DashboardTab::overview: return QCoreApplication::translate("DashboardTab", "Overview");
    case DashboardTab::captures: return QCoreApplication::translate("DashboardTab", "Captures");
    case DashboardTab::analytics: return QCoreApplication::translate("DashboardTab", "Stats");
    case DashboardTab::settings: return QCoreApplication::translate("DashboardTab", "Settings");
    }
    return {};
}
