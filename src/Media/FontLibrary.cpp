#include "FontLibrary.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <cmath>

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

QCoro::Task<> FontLibrary::prepare(QStringList keys) {
    bool changed = false;
    for (const QString& key : keys) {
        if (!key.startsWith(QLatin1String("gf-")) && !key.startsWith(QLatin1String("custom-"))) continue;
        if (m_pendingFamilies.contains(key) || templateFamily(key)) continue;
        m_pendingFamilies.append(key);
        changed = true;
    }
    if (changed) Q_EMIT pendingFamiliesChanged();
    co_return;
}

QFont FontLibrary::font(const QString& key, double size, QFont::Weight weight) {
    QFont font;
    if (key == QLatin1String("serif")) {
        font.setFamilies({QStringLiteral("serif")});
        font.setStyleHint(QFont::Serif);
    } else if (key == QLatin1String("mono")) {
        font.setFamilies({QStringLiteral("monospace")});
        font.setStyleHint(QFont::Monospace);
    } else if (const std::optional<QString> registered = templateFamily(key)) {
        font.setFamilies({*registered});
    }
    // One point of the screens is one pixel of QML.
    font.setPixelSize(std::isfinite(size) ? std::max(1, int(std::lround(size))) : 1);
    font.setWeight(weight);
    return font;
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
