#include "TemplateEditorInspectorModel.h"

#include "Content/TemplateEditorView.h"
#include "Content/TemplateEditorViewModel.h"
#include "Content/TemplateFontPickerModel.h"
#include "Content/TemplateLayoutMode.h"
#include "Core/HexColor.h"
#include "Core/LocaleNumberText.h"

#include <QMetaProperty>
#include <QRegularExpression>

#include <array>

namespace {

// A stored colour the text panel can show: "#" and six hex digits.
bool inspectorShowsHexColour(const QString& text) {
    static const QRegularExpression sixDigits(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return sixDigits.match(text).hasMatch();
}

const QStringList& inspectorNumberFields() {
    static const QStringList fields{QStringLiteral("x"),        QStringLiteral("y"),      QStringLiteral("w"),
                                    QStringLiteral("h"),        QStringLiteral("rotation"), QStringLiteral("radius"),
                                    QStringLiteral("fontSize")};
    return fields;
}

// The values shown of the selected element, by property name.
constexpr std::array inspectorElementProperties{
    "hasSelection", "title",  "panel",      "xText",      "yText",        "wText",     "hText", "rotationText",
    "opacity",      "locked", "shape",      "showsRadius", "radiusText",  "flipH",     "flipV", "text",
    "fontFamily",   "fontSizeText", "textColor", "align",  "fit",          "qrKind",    "showsUrl", "url"};

const std::array<QMetaProperty, inspectorElementProperties.size()>& inspectorElementMetaProperties() {
    static const auto properties = [] {
        std::array<QMetaProperty, inspectorElementProperties.size()> found;
        const QMetaObject& meta = TemplateEditorInspectorModel::staticMetaObject;
        for (size_t i = 0; i < found.size(); ++i) {
            found[i] = meta.property(meta.indexOfProperty(inspectorElementProperties[i]));
            Q_ASSERT(found[i].isValid() && found[i].hasNotifySignal());
        }
        return found;
    }();
    return properties;
}

}  // namespace

TemplateEditorInspectorModel::TemplateEditorInspectorModel(QObject* parent)
    : QObject(parent), m_fontPicker(new TemplateFontPickerModel(this)) {
    connect(this, &TemplateEditorInspectorModel::fontFamilyChanged, this,
            [this] { m_fontPicker->setSelection(fontFamily()); });
    connect(this, &TemplateEditorInspectorModel::customFontsChanged, this,
            [this] { m_fontPicker->setCustomFontNames(customFontNames()); });
}

TemplateEditorViewModel* TemplateEditorInspectorModel::viewModel() const { return m_viewModel; }

void TemplateEditorInspectorModel::setViewModel(TemplateEditorViewModel* model) {
    if (m_viewModel == model) return;
    if (m_viewModel) disconnect(m_viewModel, nullptr, this, nullptr);
    m_viewModel = model;
    if (model) {
        const auto element = [this] { refreshElement(); };
        connect(model, &TemplateEditorViewModel::elementsChanged, this, element);
        connect(model, &TemplateEditorViewModel::selectedElementIDChanged, this, element);
        const auto canvas = [this] { Q_EMIT canvasChanged(); };
        connect(model, &TemplateEditorViewModel::canvasWidthChanged, this, canvas);
        connect(model, &TemplateEditorViewModel::canvasHeightChanged, this, canvas);
        connect(model, &TemplateEditorViewModel::layoutModeChanged, this, canvas);
        connect(model, &TemplateEditorViewModel::templChanged, this, canvas);
        connect(model, &TemplateEditorViewModel::outputEventsChanged, this, canvas);
        connect(model, &TemplateEditorViewModel::backgroundColorChanged, this, canvas);
        connect(model, &TemplateEditorViewModel::backgroundImageUrlChanged, this, canvas);
        connect(model, &TemplateEditorViewModel::customFontsChanged, this,
                &TemplateEditorInspectorModel::customFontsChanged);
        connect(model, &QObject::destroyed, this, [this] {
            // The model is half gone: it is not asked for anything more.
            m_viewModel.clear();
            refreshElement(true);
            Q_EMIT canvasChanged();
        });
    }
    Q_EMIT viewModelChanged();
    refreshElement(true);
    Q_EMIT canvasChanged();
    Q_EMIT customFontsChanged();
}

void TemplateEditorInspectorModel::refreshElement(bool all) {
    std::optional<RemoteTemplateElement> now = m_viewModel ? m_viewModel->selectedElement() : std::nullopt;
    if (now == m_element && !all) return;
    const auto& properties = inspectorElementMetaProperties();
    std::array<QVariant, inspectorElementProperties.size()> before;
    if (!all)
        for (size_t i = 0; i < properties.size(); ++i) before[i] = properties[i].read(this);
    m_element = std::move(now);
    for (size_t i = 0; i < properties.size(); ++i)
        if (all || properties[i].read(this) != before[i]) properties[i].notifySignal().invoke(this);
}

// --- The selected element, as the inspector shows it.

QString TemplateEditorInspectorModel::title() const { return m_element ? TemplateEditorView::label(*m_element) : QString(); }

QString TemplateEditorInspectorModel::panel() const {
    if (!m_element) return {};
    static const QStringList kinds{QStringLiteral("photoSlot"), QStringLiteral("text"), QStringLiteral("image"),
                                   QStringLiteral("qr")};
    return kinds.contains(m_element->kind) ? m_element->kind : QString();
}

QString TemplateEditorInspectorModel::xText() const { return m_element ? localeNumberText(m_element->x) : QString(); }
QString TemplateEditorInspectorModel::yText() const { return m_element ? localeNumberText(m_element->y) : QString(); }
QString TemplateEditorInspectorModel::wText() const { return m_element ? localeNumberText(m_element->w) : QString(); }
QString TemplateEditorInspectorModel::hText() const { return m_element ? localeNumberText(m_element->h) : QString(); }
QString TemplateEditorInspectorModel::rotationText() const {
    return m_element ? localeNumberText(m_element->rotation) : QString();
}
double TemplateEditorInspectorModel::opacity() const { return m_element ? m_element->opacity : 100; }
bool TemplateEditorInspectorModel::locked() const { return m_element && m_element->locked; }

QString TemplateEditorInspectorModel::shape() const {
    return m_element ? m_element->shape.value_or(QStringLiteral("rect")) : QString();
}
bool TemplateEditorInspectorModel::showsRadius() const { return m_element && shape() == QLatin1String("rect"); }
QString TemplateEditorInspectorModel::radiusText() const {
    return m_element ? localeNumberText(m_element->radius.value_or(0)) : QString();
}
bool TemplateEditorInspectorModel::flipH() const { return m_element && m_element->flipH.value_or(false); }
bool TemplateEditorInspectorModel::flipV() const { return m_element && m_element->flipV.value_or(false); }
QString TemplateEditorInspectorModel::text() const { return m_element ? m_element->text.value_or(QString()) : QString(); }
QString TemplateEditorInspectorModel::fontFamily() const {
    return m_element ? m_element->fontFamily.value_or(QStringLiteral("system")) : QString();
}
QString TemplateEditorInspectorModel::fontSizeText() const {
    return m_element ? localeNumberText(m_element->fontSize.value_or(32)) : QString();
}
QColor TemplateEditorInspectorModel::textColor() const {
    const QString stored = m_element ? m_element->color.value_or(QStringLiteral("#000000")) : QStringLiteral("#000000");
    // Only "#RRGGBB" reads as its colour; anything else shows white.
    return inspectorShowsHexColour(stored) ? colorFromHex(stored) : QColor(Qt::white);
}
QString TemplateEditorInspectorModel::align() const {
    return m_element ? m_element->align.value_or(QStringLiteral("center")) : QString();
}
QString TemplateEditorInspectorModel::fit() const {
    return m_element ? m_element->fit.value_or(QStringLiteral("cover")) : QString();
}
QString TemplateEditorInspectorModel::qrKind() const {
    return m_element ? m_element->qrKind.value_or(QStringLiteral("photos")) : QString();
}
bool TemplateEditorInspectorModel::showsUrl() const { return m_element && qrKind() == QLatin1String("custom"); }
QString TemplateEditorInspectorModel::url() const { return m_element ? m_element->url.value_or(QString()) : QString(); }

QStringList TemplateEditorInspectorModel::customFontNames() const {
    QStringList names;
    if (m_viewModel)
        for (const RemoteCustomFont& font : m_viewModel->customFonts()) names.append(font.name);
    return names;
}

// --- The canvas.

QString TemplateEditorInspectorModel::canvasWidthText() const {
    return m_viewModel ? localeWholeNumberText(m_viewModel->canvasWidth()) : QString();
}
QString TemplateEditorInspectorModel::canvasHeightText() const {
    return m_viewModel ? localeWholeNumberText(m_viewModel->canvasHeight()) : QString();
}

QString TemplateEditorInspectorModel::modeKind() const {
    return m_viewModel ? TemplateLayoutModeRules::kind(m_viewModel->layoutMode()) : QStringLiteral("normal");
}

bool TemplateEditorInspectorModel::showsOverlaySections() const {
    if (!m_viewModel) return false;
    const bool overlayFrame = m_viewModel->templ() && m_viewModel->templ()->overlayType.has_value();
    return overlayFrame || TemplateLayoutModeRules::isOverlay(m_viewModel->layoutMode());
}

QString TemplateEditorInspectorModel::presetLabel() const {
    return m_viewModel ? TemplateEditorView::gifPresetLabel(m_viewModel->canvasWidth(), m_viewModel->canvasHeight())
                       : QString();
}

QStringList TemplateEditorInspectorModel::presetLabels() const {
    QStringList labels;
    for (const auto& preset : TemplateEditorView::gifOutputPresets()) labels.append(preset.label);
    return labels;
}

std::optional<TemplateOutputTarget> TemplateEditorInspectorModel::target() const {
    if (!m_viewModel) return std::nullopt;
    return m_viewModel->outputTarget(modeKind(), TemplateLayoutModeRules::isLandscape(m_viewModel->layoutMode()));
}

TemplateEditorInspectorModel::OutputCheck TemplateEditorInspectorModel::outputCheck() const {
    if (target()) return OutputCheck::Status;
    return modeKind() == QLatin1String("boomerang") ? OutputCheck::Nothing : OutputCheck::Assign;
}

bool TemplateEditorInspectorModel::outputMatches() const {
    const auto found = target();
    return found && found->width == m_viewModel->canvasWidth() && found->height == m_viewModel->canvasHeight();
}

QString TemplateEditorInspectorModel::outputStatusText() const {
    const auto found = target();
    return found ? TemplateEditorView::outputStatusText(*found, outputMatches(), modeKind()) : QString();
}

QString TemplateEditorInspectorModel::resizeText() const {
    const auto found = target();
    return found ? TemplateEditorView::resizeToText(*found) : QString();
}

QString TemplateEditorInspectorModel::assignText() const { return TemplateEditorView::assignText(modeKind()); }

bool TemplateEditorInspectorModel::hasBackgroundVideo() const {
    return m_viewModel && m_viewModel->backgroundImageUrl() &&
           TemplateEditorView::isVideoURL(*m_viewModel->backgroundImageUrl());
}

QString TemplateEditorInspectorModel::videoButtonText() const {
    return hasBackgroundVideo() ? QStringLiteral("Replace video…") : QStringLiteral("Upload video…");
}

bool TemplateEditorInspectorModel::hasBackgroundImage() const {
    return m_viewModel && m_viewModel->backgroundImageUrl().has_value();
}

bool TemplateEditorInspectorModel::isTransparent() const {
    return m_viewModel && m_viewModel->backgroundColor() == QLatin1String("transparent");
}

QColor TemplateEditorInspectorModel::backgroundPickerColor() const {
    if (!m_viewModel || isTransparent()) return QColor(Qt::white);
    return colorFromHex(m_viewModel->backgroundColor());
}

// --- Element writes.

bool TemplateEditorInspectorModel::commitNumber(const QString& field, const QString& text) {
    if (!m_viewModel || !inspectorNumberFields().contains(field)) return false;
    const std::optional<double> number = localeNumberFromText(text);
    if (!number) return false;
    return m_viewModel->setSelectedElementField(field, *number);
}

bool TemplateEditorInspectorModel::setField(const QString& field, const QVariant& value) {
    return m_viewModel && m_viewModel->setSelectedElementField(field, value);
}

void TemplateEditorInspectorModel::pickTextColor(const QColor& color) {
    setField(QStringLiteral("color"), hexString(color));
}

void TemplateEditorInspectorModel::deleteElement() {
    if (m_viewModel) m_viewModel->removeSelected();
}

// --- Canvas writes.

bool TemplateEditorInspectorModel::commitCanvasSide(const QString& text, bool width) {
    if (!m_viewModel) return false;
    const std::optional<qint64> value = localeWholeNumberFromText(text);
    if (!value || *value < 1 || *value > maximumCanvasSide) return false;
    const qint64 now = width ? m_viewModel->canvasWidth() : m_viewModel->canvasHeight();
    if (*value == now) return true;
    if (width)
        m_viewModel->setCanvasWidth(*value);
    else
        m_viewModel->setCanvasHeight(*value);
    m_viewModel->scheduleAutosave();
    return true;
}

bool TemplateEditorInspectorModel::commitCanvasWidth(const QString& text) { return commitCanvasSide(text, true); }
bool TemplateEditorInspectorModel::commitCanvasHeight(const QString& text) { return commitCanvasSide(text, false); }

void TemplateEditorInspectorModel::choosePreset(int row) {
    const auto& presets = TemplateEditorView::gifOutputPresets();
    if (!m_viewModel || row < 0 || row >= presets.size()) return;
    m_viewModel->applyGifOutputSize(presets.at(row).key);
}

void TemplateEditorInspectorModel::resizeToTarget() {
    const auto found = target();
    if (found) m_viewModel->resizeCanvas(found->width, found->height);
}

void TemplateEditorInspectorModel::chooseTransparent() {
    if (!m_viewModel) return;
    m_viewModel->setBackgroundColor(QStringLiteral("transparent"));
    m_viewModel->setBackgroundImageUrl(std::nullopt);
    m_viewModel->scheduleAutosave();
}

void TemplateEditorInspectorModel::pickBackgroundColor(const QColor& color) {
    if (!m_viewModel) return;
    m_viewModel->setBackgroundColor(hexString(color));
    m_viewModel->scheduleAutosave();
}

void TemplateEditorInspectorModel::removeBackgroundImage() {
    if (!m_viewModel) return;
    m_viewModel->setBackgroundImageUrl(std::nullopt);
    m_viewModel->scheduleAutosave();
}
