#pragma once

#include "Model/Vocabulary.h"

#include <QString>

#include <array>

// The tabs of the event dashboard, in the tab bar's order. The raw value is
// the tab's name (fromRaw<DashboardTab> matches it exactly); the label is
// what the tab bar shows, "Stats" for the analytics tab, whose raw value
// stays "Analytics".
enum class DashboardTab { overview, captures, analytics, settings };

template <>
struct Vocabulary<DashboardTab> {
    static constexpr std::array cases{DashboardTab::overview, DashboardTab::captures, DashboardTab::analytics,
                                      DashboardTab::settings};
};

QString rawValue(DashboardTab tab);
QString label(DashboardTab tab);
