#include "FontLibrary.h"

#include <QHash>
#include <QMutex>

namespace {

// "name:" + family -> the registered family name, read from compositing threads.
struct TemplateFontRegistry {
    QMutex mutex;
    QHash<QString, QString> families;
};

TemplateFontRegistry& templateFontRegistry() {
    static TemplateFontRegistry registry;
    return registry;
}

}  // namespace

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

std::optional<QString> FontLibrary::templateFamily(const std::optional<QString>& family) {
    if (!family || family->isEmpty() || *family == QLatin1String("system")) return std::nullopt;
    TemplateFontRegistry& registry = templateFontRegistry();
    QMutexLocker lock(&registry.mutex);
    const auto found = registry.families.constFind(QStringLiteral("name:") + *family);
    if (found == registry.families.constEnd()) return std::nullopt;
    return *found;
}

void FontLibrary::registerTemplateFamily(const QString& family, const QString& registeredFamily) {
    TemplateFontRegistry& registry = templateFontRegistry();
    QMutexLocker lock(&registry.mutex);
    registry.families.insert(QStringLiteral("name:") + family, registeredFamily);
}

QFont::Weight FontLibrary::weight(std::optional<double> value) {
    const double w = value.value_or(400);
    if (w < 200) return QFont::ExtraLight;
    if (w < 400) return QFont::Light;
    if (w < 500) return QFont::Normal;
    if (w < 600) return QFont::Medium;
    if (w < 700) return QFont::DemiBold;
    if (w < 800) return QFont::Bold;
    if (w < 900) return QFont::ExtraBold;
    return QFont::Black;
}
