/*
 * Guards one process-wide map with a mutex; a lookup returns a copy or nothing, and storing an
 * existing key again replaces its family.
 */
#include "FontFamilyRegistry.h"

FontFamilyRegistry& FontFamilyRegistry::shared() {
    static FontFamilyRegistry registry;
    return registry;
}

std::optional<QString> FontFamilyRegistry::value(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    const auto found = m_map.find(key);
    if (found == m_map.end()) return std::nullopt;
    return found->second;
}

void FontFamilyRegistry::setValue(const QString& key, const QString& family) {
    QMutexLocker lock(&m_mutex);
    m_map.insert_or_assign(key, family);
}
