/*
 * Holds a family, weight and size and works the font out on each read, so no stored font can go
 * stale. A changed input or a new library revision emits fontChanged, which makes QML bindings
 * read it again.
 */
#include "TemplateFontTextModel.h"

#include "Media/FontLibrary.h"

#include <optional>

TemplateFontTextModel::TemplateFontTextModel(QObject* parent) : QObject(parent) {
    connect(&FontLibrary::shared(), &FontLibrary::revisionChanged, this, &TemplateFontTextModel::fontChanged);
}

void TemplateFontTextModel::setFamily(const QString& family) {
    if (family == m_family) return;
    m_family = family;
    Q_EMIT familyChanged();
    Q_EMIT fontChanged();
    // Nothing waits for the load: its end raises the library's revision.
    if (!family.isEmpty()) FontLibrary::shared().prepareTemplateFonts({family});
}

void TemplateFontTextModel::setWeight(const QVariant& weight) {
    m_weight = weight;
    Q_EMIT fontChanged();
}

void TemplateFontTextModel::setSize(double size) {
    if (size == m_size) return;
    m_size = size;
    Q_EMIT fontChanged();
}

QFont TemplateFontTextModel::font() const {
    std::optional<double> weight;
    bool ok = false;
    const double number = m_weight.toDouble(&ok);
    // An undefined or null weight, or text that is not a number, stays unset instead of reaching
    // the library as 0.
    if (m_weight.isValid() && !m_weight.isNull() && ok) weight = number;
    const std::optional<QString> family = m_family.isEmpty() ? std::nullopt : std::optional<QString>(m_family);
    return FontLibrary::templateFont(family, m_size, FontLibrary::weight(weight));
}
