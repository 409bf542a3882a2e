/*
 * Looks up a section's texts by its index at each read, so changing the index and emitting
 * sectionChanged is enough to refresh all three.
 */
#include "Operator/PlaceholderSettingsModel.h"

#include "Model/EventSettingsSection.h"

namespace {

// Guards the list access: the initial -1 and any index past the end give no section, and the
// callers turn that into an empty string.
std::optional<EventSettingsSection> placeholderSection(int index) {
    const QList<EventSettingsSection> sections = allCases<EventSettingsSection>();
    if (index < 0 || index >= sections.size()) return std::nullopt;
    return sections.at(index);
}

}  // namespace

void PlaceholderSettingsModel::setSection(int section) {
    if (m_section == section) return;
    m_section = section;
    Q_EMIT sectionChanged();
}

QString PlaceholderSettingsModel::title() const {
    const std::optional<EventSettingsSection> section = placeholderSection(m_section);
    // The leading :: picks the free function; plain title would find this member instead.
    return section ? ::title(*section) : QString();
}

QString PlaceholderSettingsModel::subtitle() const {
    const std::optional<EventSettingsSection> section = placeholderSection(m_section);
    return section ? ::subtitle(*section) : QString();
}

QString PlaceholderSettingsModel::systemImage() const {
    const std::optional<EventSettingsSection> section = placeholderSection(m_section);
    return section ? ::systemImage(*section) : QString();
}
