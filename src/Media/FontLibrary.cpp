#include "FontLibrary.h"

FontLibrary::FontLibrary(QObject* parent) : QObject(parent) {}

FontLibrary& FontLibrary::shared() {
    static FontLibrary* library = new FontLibrary;
    return *library;
}

QCoro::Task<> FontLibrary::prepareTemplateFonts(QStringList families) {
    bool changed = false;
    for (const QString& family : families) {
        if (family.isEmpty() || family == QLatin1String("system")) continue;
        if (m_pendingFamilies.contains(family)) continue;
        m_pendingFamilies.append(family);
        changed = true;
    }
    if (changed) Q_EMIT pendingFamiliesChanged();
    co_return;
}
