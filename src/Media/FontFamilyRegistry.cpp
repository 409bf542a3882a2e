#include "FontFamilyRegistry.h"

FontFamilyRegistry& FontFamilyRegistry::shared() {
    static FontFamilyRegistry registry;
    return registry;
}

std::optional<QString> FontFamilyRegistry::value(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    const auto found = m_map.constFind(key);
    if (found == m_map.constEnd()) return std::nullopt;
    return *found;
}

void FontFamilyRegistry::setValue(const QString& key, const QString& family) {
    QMutexLocker lock(&m_mutex);
    m_map.insert(key, family);
}
