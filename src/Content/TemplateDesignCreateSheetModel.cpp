#include "TemplateDesignCreateSheetModel.h"

#include "Media/GifOutputProcessor.h"
#include "Service/EventStore.h"

#include <QSize>

namespace {

using Row = TemplateDesignRowsModel::Row;

QString sizeText(qint64 width, qint64 height) { return QStringLiteral("%1x%2px").arg(width).arg(height); }

TemplateLayouts::Rect wholeCanvas(qint64 width, qint64 height) { return {0, 0, double(width), double(height)}; }

}  // namespace

const QList<TemplateDesignCreateSheetModel::OverlaySize>& TemplateDesignCreateSheetModel::overlaySizes() {
    static const QList<OverlaySize> sizes{
        {QStringLiteral("rect720p"), QStringLiteral("Rectangle 720p 16:9")},
        {QStringLiteral("rect1080p"), QStringLiteral("Rectangle 1080p 16:9")},
        {QStringLiteral("rect1080x720"), QStringLiteral("Rectangle 1080x720 3:2")},
        {QStringLiteral("square720p"), QStringLiteral("Square 720p 1:1")},
        {QStringLiteral("square1080p"), QStringLiteral("Square 1080p 1:1")},
    };
    return sizes;
}

TemplateDesignCreateSheetModel::TemplateDesignCreateSheetModel(QObject* parent)
    : TemplateDesignCreateSheetModel(nullptr, parent) {}

TemplateDesignCreateSheetModel::TemplateDesignCreateSheetModel(EventStore* store, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_singleRows(new TemplateDesignRowsModel(this)),
      m_multiRows(new TemplateDesignRowsModel(this)),
      m_aspectRows(new TemplateDesignRowsModel(this)),
      m_layoutTiles(new TemplateDesignRowsModel(this)),
      m_overlayRows(new TemplateDesignRowsModel(this)) {
    QList<Row> single;
    for (const TemplateLayouts::SinglePreset& preset : TemplateLayouts::singleCapture())
        single.append({TemplateLayouts::rawValue(preset.key), preset.label, preset.subtitle, preset.width,
                       preset.height, {}});
    m_singleRows->setRows(single);
    QList<Row> multi;
    for (const TemplateLayouts::MultiPreset& preset : TemplateLayouts::multiCapture())
        multi.append({TemplateLayouts::rawValue(preset.key), preset.label, sizeText(preset.width, preset.height),
                      preset.width, preset.height, {}});
    m_multiRows->setRows(multi);
    QList<Row> overlay;
    for (const OverlaySize& size : overlaySizes()) {
        const QSize pixels = GifOutputProcessor::size(size.preset);
        overlay.append({size.preset, size.label, sizeText(pixels.width(), pixels.height()), pixels.width(),
                        pixels.height(), {}});
    }
    m_overlayRows->setRows(overlay);
}

TemplateDesignCreateSheetModel::~TemplateDesignCreateSheetModel() = default;

EventStore* TemplateDesignCreateSheetModel::store() const { return m_store; }

void TemplateDesignCreateSheetModel::setStore(EventStore* store) {
    if (m_store == store) return;
    m_store = store;
    Q_EMIT storeChanged();
}

void TemplateDesignCreateSheetModel::setCustomWidth(const QString& text) {
    if (m_customWidth == text) return;
    m_customWidth = text;
    Q_EMIT customSizeChanged();
}

void TemplateDesignCreateSheetModel::setCustomHeight(const QString& text) {
    if (m_customHeight == text) return;
    m_customHeight = text;
    Q_EMIT customSizeChanged();
}

QString TemplateDesignCreateSheetModel::createLabel() const {
    return m_isCreating ? tr("Creating\u2026") : tr("Create");
}

QString TemplateDesignCreateSheetModel::boundsText() const {
    return tr("Dimensions must be at least %1px and no more than %2px").arg(minimumSide).arg(maximumSide);
}

QString TemplateDesignCreateSheetModel::failureText() { return tr("Couldn't create the template. Try again."); }

std::optional<qint64> TemplateDesignCreateSheetModel::readInteger(QStringView text) {
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative || text.startsWith(u'+') ? text.mid(1) : text;
    if (digits.isEmpty()) return std::nullopt;
    const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    quint64 magnitude = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
        const quint64 digit = c.unicode() - u'0';
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

bool TemplateDesignCreateSheetModel::customSizeValid(QStringView width, QStringView height) {
    const std::optional<qint64> w = readInteger(width);
    if (!w) return false;
    const std::optional<qint64> h = readInteger(height);
    if (!h) return false;
    return *w >= minimumSide && *w <= maximumSide && *h >= minimumSide && *h <= maximumSide;
}

QString TemplateDesignCreateSheetModel::overlayTitle(const QString& overlayType) {
    if (overlayType == QLatin1String("gif")) return QStringLiteral("GIF overlay frame");
    if (overlayType == QLatin1String("boomerang")) return QStringLiteral("Boomerang overlay frame");
    return QStringLiteral("Video overlay frame");
}

CreateTemplateRequest TemplateDesignCreateSheetModel::request(qint64 width, qint64 height,
                                                              std::optional<QList<RemoteTemplateElement>> elements,
                                                              std::optional<QString> overlayType) {
    CreateTemplateRequest body;
    if (overlayType) {
        body.name = overlayTitle(*overlayType);
        body.backgroundColor = QStringLiteral("transparent");
    } else {
        body.name = QStringLiteral("Untitled %1\u00D7%2").arg(width).arg(height);
    }
    body.width = width;
    body.height = height;
    body.elements = std::move(elements);
    body.overlayType = std::move(overlayType);
    return body;
}

void TemplateDesignCreateSheetModel::show(Screen screen, const QString& key) {
    if (m_screen == screen && m_screenKey == key) return;
    if (screen == Screen::Aspect) {
        QList<Row> rows;
        if (const std::optional<TemplateLayouts::SingleKey> single = TemplateLayouts::fromRaw<TemplateLayouts::SingleKey>(key))
            for (const TemplateLayouts::AspectOption& option : TemplateLayouts::aspectOptions().value(*single))
                rows.append({option.label, option.label + QStringLiteral(" (") + option.ratioLabel + u')',
                             option.subtitle, option.width, option.height, {}});
        m_aspectRows->setRows(rows);
    } else if (screen == Screen::Layout) {
        QList<Row> tiles;
        if (const std::optional<TemplateLayouts::MultiKey> multi = TemplateLayouts::fromRaw<TemplateLayouts::MultiKey>(key)) {
            QString caption;
            for (const TemplateLayouts::MultiPreset& preset : TemplateLayouts::multiCapture())
                if (preset.key == *multi) caption = preset.label;
            for (const TemplateLayouts::LayoutVariant& variant : TemplateLayouts::layouts(*multi))
                tiles.append({QString(), caption, QString(), variant.width, variant.height, variant.rects});
        }
        m_layoutTiles->setRows(tiles);
    }
    m_screen = screen;
    m_screenKey = key;
    Q_EMIT screenChanged();
}

void TemplateDesignCreateSheetModel::chooseSingle(const QString& key) {
    const std::optional<TemplateLayouts::SingleKey> single = TemplateLayouts::fromRaw<TemplateLayouts::SingleKey>(key);
    if (!single) return;
    if (*single != TemplateLayouts::SingleKey::square) {
        show(Screen::Aspect, key);
        return;
    }
    for (const TemplateLayouts::SinglePreset& preset : TemplateLayouts::singleCapture())
        if (preset.key == *single)
            create(preset.width, preset.height,
                   TemplateLayouts::photoSlotElements({wholeCanvas(preset.width, preset.height)}), std::nullopt);
}

void TemplateDesignCreateSheetModel::chooseMulti(const QString& key) {
    if (TemplateLayouts::fromRaw<TemplateLayouts::MultiKey>(key)) show(Screen::Layout, key);
}

void TemplateDesignCreateSheetModel::showOverlay(const QString& overlayType) { show(Screen::Overlay, overlayType); }

void TemplateDesignCreateSheetModel::back() { show(Screen::Root, QString()); }

void TemplateDesignCreateSheetModel::reset() {
    ++m_presentation;
    show(Screen::Root, QString());
    if (!m_customWidth.isEmpty() || !m_customHeight.isEmpty()) {
        m_customWidth.clear();
        m_customHeight.clear();
        Q_EMIT customSizeChanged();
    }
    if (m_isCreating != m_inFlight || !m_createError.isEmpty()) {
        m_isCreating = m_inFlight;
        m_createError.clear();
        Q_EMIT creatingChanged();
    }
}

void TemplateDesignCreateSheetModel::chooseAspect(int row) {
    if (m_screen != Screen::Aspect || row < 0 || row >= m_aspectRows->rows().size()) return;
    const Row& option = m_aspectRows->rows().at(row);
    create(option.width, option.height, TemplateLayouts::photoSlotElements({wholeCanvas(option.width, option.height)}),
           std::nullopt);
}

void TemplateDesignCreateSheetModel::chooseLayout(int row) {
    if (m_screen != Screen::Layout || row < 0 || row >= m_layoutTiles->rows().size()) return;
    const Row& tile = m_layoutTiles->rows().at(row);
    create(tile.width, tile.height, TemplateLayouts::photoSlotElements(tile.rects), std::nullopt);
}

void TemplateDesignCreateSheetModel::chooseOverlaySize(int row) {
    if (m_screen != Screen::Overlay || row < 0 || row >= m_overlayRows->rows().size()) return;
    const Row& size = m_overlayRows->rows().at(row);
    create(size.width, size.height, QList<RemoteTemplateElement>(), m_screenKey);
}

void TemplateDesignCreateSheetModel::createCustom() {
    if (!customValid()) return;
    const std::optional<qint64> width = readInteger(m_customWidth);
    const std::optional<qint64> height = readInteger(m_customHeight);
    if (!width || !height) return;
    create(*width, *height, std::nullopt, std::nullopt);
}

void TemplateDesignCreateSheetModel::create(qint64 width, qint64 height,
                                            std::optional<QList<RemoteTemplateElement>> elements,
                                            std::optional<QString> overlayType) {
    if (m_isCreating) return;
    m_isCreating = true;
    m_inFlight = true;
    m_createError.clear();
    Q_EMIT creatingChanged();
    run(request(width, height, std::move(elements), std::move(overlayType)));
}

QCoro::Task<> TemplateDesignCreateSheetModel::run(CreateTemplateRequest body) {
    QPointer<TemplateDesignCreateSheetModel> self(this);
    QPointer<EventStore> store = m_store;
    const quint64 presentation = m_presentation;
    QString id;
    try {
        if (store) {
            QCoro::Task<RemoteTemplate> creation =
                store->createTemplate(body.name, body.width, body.height, body.backgroundColor,
                                      body.backgroundImageUrl, body.elements, body.overlayType);
            id = (co_await creation).id;
        }
    } catch (...) {
        // Every failure reads the same: no token, no answer, an error answer
        // or one without a template.
        id.clear();
    }
    if (!self) co_return;
    m_inFlight = false;
    if (!id.isEmpty()) {
        Q_EMIT created(id);
        co_return;
    }
    // A failure of an earlier presentation leaves the new one's line alone.
    if (presentation == m_presentation) m_createError = failureText();
    m_isCreating = false;
    Q_EMIT creatingChanged();
}
