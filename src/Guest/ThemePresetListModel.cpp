/*
 * Shows the fixed theme presets as list rows and remembers for each whether it matches the record
 * last passed to follow(). Names and colours come straight from themePresets(); only the m_current
 * flags change, and they are all false until follow() first runs.
 */
#include "ThemePresetListModel.h"

#include "Core/HexColor.h"
#include "Guest/ThemePreset.h"
#include "Model/BoothEvent.h"

ThemePresetListModel::ThemePresetListModel(QObject* parent)
    : QAbstractListModel(parent), m_current(themePresets().size(), false) {}

int ThemePresetListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(themePresets().size());
}

QVariant ThemePresetListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= themePresets().size()) return {};
    const ThemePreset& preset = themePresets().at(index.row());
    switch (role) {
    case NameRole: return preset.name;
    case StartColorRole: return colorFromHex(preset.start);
    case EndColorRole: return colorFromHex(preset.end);
    // m_current has one flag per preset from construction on, so the row check above covers it
    // too.
    case CurrentRole: return m_current.at(index.row());
    case IndexRole: return index.row();
    default: return {};
    }
}

QHash<int, QByteArray> ThemePresetListModel::roleNames() const {
    return {{NameRole, "name"},
            {StartColorRole, "startColor"},
            {EndColorRole, "endColor"},
            {CurrentRole, "current"},
            {IndexRole, "presetIndex"}};
}

void ThemePresetListModel::follow(const BoothEvent& event) {
    for (int row = 0; row < m_current.size(); ++row) {
        const bool current = themePresets().at(row).isCurrent(event);
        // Going from Midnight to Ocean reports rows 1 and 3 only; the other swatches are not
        // refreshed.
        if (current == m_current.at(row)) continue;
        m_current[row] = current;
        Q_EMIT dataChanged(index(row), index(row), {CurrentRole});
    }
}
