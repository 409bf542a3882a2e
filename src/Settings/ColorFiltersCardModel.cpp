/*
 * Lists the service's color filters as tiles, renders a preview for each from one demo photo, and
 * writes the user's choice into the host's form. load() fetches the list, previewFilters() shows
 * the tiles, and renderFilterThumbnails() adds the pictures later. Parsing and rendering run on a
 * worker thread, while the caches, the tiles and the signals are used outside it. The form's
 * filterIds are the source of the selection: clicks change the form, and the tiles follow its
 * written signal.
 */
#include "Settings/ColorFiltersCardModel.h"

#include "Core/ServiceOrigin.h"
#include "Media/ColorFilterProcessor.h"
#include "Media/RemoteImageCache.h"
#include "Media/RemoteLUTCache.h"
#include "Service/ContentStore.h"

#include <QCoroFuture>
#include <QMutex>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using CubeTable = std::shared_ptr<const ColorCube>;

RemoteFilter remoteFilter(const FilterItem& item) {
    return RemoteFilter{.id = item.id, .name = item.name, .builtinKey = item.builtinKey, .cubeUrl = item.cubeUrl};
}

// The last photo shrunk for the previews, by the photo's cache key: the
// image cache hands out the same photo to every card, so a card opened again
// shrinks nothing. A key is never given to another image.
QImage shrunkPreviewPhoto(const QImage& photo) {
    static QMutex guard;
    static qint64 lastKey = 0;
    static QImage lastShrunk;
    {
        // The lock covers only the lookup, so shrinking a photo does not hold up other threads.
        // Two threads may shrink the same photo at once; the last result stays.
        const QMutexLocker lock(&guard);
        if (!lastShrunk.isNull() && lastKey == photo.cacheKey()) return lastShrunk;
    }
    const QImage shrunk = ColorFilterProcessor::downscaled(photo, ColorFiltersCardModel::previewMaxDimension);
    const QMutexLocker lock(&guard);
    lastKey = photo.cacheKey();
    lastShrunk = shrunk;
    return shrunk;
}

// What the worker brings back. The parsed tables travel with the previews so that the shared cache
// is not touched from the worker thread.
struct RenderedPreviews {
    QHash<QString, QImage> previews;
    // The tables parsed for this rendering, by cube address, to be kept.
    QHash<QString, CubeTable> parsed;
};

}  // namespace

ColorFiltersCardModel::ColorFiltersCardModel(EffectCardHost host, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_tiles(new EffectTileListModel(this)) {
    if (m_host.form)
        connect(m_host.form, &SettingsBodyForm::written, this, [this] {
            m_tiles->setSelected(m_host.body().filterIds);
            Q_EMIT formChanged();
        });
    m_tiles->setSelected(m_host.body().filterIds);
}

ColorFiltersCardModel::~ColorFiltersCardModel() = default;

QCoro::Task<void> ColorFiltersCardModel::load() {
    // The list counts as loaded once m_allFilters is set, even to an empty list; m_loading covers
    // the time before that, while the fetch is under way.
    if (m_allFilters || m_loading) co_return;
    m_loading = true;
    QPointer<ColorFiltersCardModel> self(this);
    QList<FilterItem> filters;
    try {
        filters = co_await m_host.contentStore().fetchFilters();
    } catch (const std::exception&) {
        filters.clear();
    }
    if (!self) co_return;
    // Leaves no gap for a second fetch: previewFilters() starts at once and sets m_allFilters
    // before its first wait.
    m_loading = false;
    co_await previewFilters(filters);
}

QCoro::Task<void> ColorFiltersCardModel::previewFilters(QList<FilterItem> filters) {
    m_allFilters = filters;
    QList<EffectTileListModel::Tile> tiles;
    for (const FilterItem& filter : filters) tiles.append({filter.id, filter.name, {}});
    m_tiles->setTiles(tiles);
    m_tiles->setSelected(m_host.body().filterIds);
    // Announced before rendering starts, so the tiles can be used while their previews are still
    // being made.
    Q_EMIT listChanged();
    co_await renderFilterThumbnails();
}

// Ends with previewsEnded even when there are no filters or no photo, so a listener is not left
// waiting. If the card is destroyed during a wait, nothing more is signalled.
QCoro::Task<void> ColorFiltersCardModel::renderFilterThumbnails() {
    QPointer<ColorFiltersCardModel> self(this);
    const QList<FilterItem> filters = m_allFilters.value_or(QList<FilterItem>());
    if (filters.isEmpty()) {
        Q_EMIT previewsEnded();
        co_return;
    }
    RemoteLUTCache& luts = m_host.lutCache();
    const std::optional<QImage> photo =
        co_await m_host.imageCache().image(serviceOrigin().toString() + QStringLiteral("/demo-photos/1.jpg"));
    if (!self) co_return;
    if (!photo || photo->isNull()) {
        Q_EMIT previewsEnded();
        co_return;
    }
    // The tables one after the other from the shared cache, parsed ones
    // where it kept them; the texts not parsed yet are parsed on the worker.
    QHash<QString, CubeTable> tables;
    QHash<QString, QByteArray> texts;
    for (const FilterItem& filter : filters) {
        if (!filter.cubeUrl) continue;
        if (std::optional<CubeTable> table = luts.parsedTable(*filter.cubeUrl)) {
            tables.insert(filter.id, std::move(*table));
            continue;
        }
        const std::optional<QByteArray> cube = co_await luts.cubeData(*filter.cubeUrl);
        if (!self) co_return;
        // A table that could not be fetched leaves its filter out of both maps, and the filter is
        // later rendered without a table.
        if (cube) texts.insert(filter.id, *cube);
    }
    const QImage source = *photo;
    // The worker gets its own copies and never touches the card, which may be destroyed while it
    // runs. The lambda is mutable because it adds the newly parsed tables to its copy.
    QFuture<RenderedPreviews> rendering = QtConcurrent::run([source, filters, tables, texts]() mutable {
        RenderedPreviews rendered;
        for (const FilterItem& filter : filters) {
            const auto text = texts.constFind(filter.id);
            if (text == texts.constEnd()) continue;
            CubeTable table = ColorFilterProcessor::parsedCube(*text);
            // Keyed by address for the cache, whereas the rendering looks tables up by filter id.
            // The address is present here, since only filters that have one get a text.
            rendered.parsed.insert(*filter.cubeUrl, table);
            tables.insert(filter.id, std::move(table));
        }
        rendered.previews = renderPreviews(source, filters, tables);
        return rendered;
    });
    const RenderedPreviews rendered = co_await rendering;
    if (!self) co_return;
    for (auto table = rendered.parsed.constBegin(); table != rendered.parsed.constEnd(); ++table)
        luts.keepParsedTable(table.key(), table.value());
    m_tiles->setThumbnails(rendered.previews);
    Q_EMIT previewsEnded();
}

// Shows a ready list without fetching; cubes holds the table texts by filter id. Rendering happens
// in the calling thread, and a null photo leaves the tiles without previews.
void ColorFiltersCardModel::showFilters(const QList<FilterItem>& filters, const QHash<QString, QByteArray>& cubes,
                                        const QImage& photo) {
    m_allFilters = filters;
    QList<EffectTileListModel::Tile> tiles;
    for (const FilterItem& filter : filters) tiles.append({filter.id, filter.name, {}});
    m_tiles->setTiles(tiles);
    m_tiles->setSelected(m_host.body().filterIds);
    if (!photo.isNull()) m_tiles->setThumbnails(renderPreviews(photo, filters, cubes));
    Q_EMIT listChanged();
}

QHash<QString, QImage> ColorFiltersCardModel::renderPreviews(const QImage& photo, const QList<FilterItem>& filters,
                                                             const QHash<QString, QByteArray>& cubes) {
    QHash<QString, CubeTable> tables;
    for (auto cube = cubes.constBegin(); cube != cubes.constEnd(); ++cube)
        tables.insert(cube.key(), ColorFilterProcessor::parsedCube(cube.value()));
    return renderPreviews(photo, filters, tables);
}

QHash<QString, QImage> ColorFiltersCardModel::renderPreviews(const QImage& photo, const QList<FilterItem>& filters,
                                                             const QHash<QString, CubeTable>& tables) {
    const QImage small = shrunkPreviewPhoto(photo);
    QHash<QString, QImage> previews;
    for (const FilterItem& filter : filters) {
        // A filter without an entry gets a null table, which is passed on to apply() as a null
        // pointer.
        const CubeTable table = tables.value(filter.id);
        QImage rendered = ColorFilterProcessor::apply(remoteFilter(filter), small, table.get());
        // A filter that renders to nothing shows the plain shrunken photo, so each filter in the
        // list has a preview.
        previews.insert(filter.id, rendered.isNull() ? small : rendered);
    }
    return previews;
}

// Rebuilds selectedFilters from filterIds in the order of the list, not of the clicks: with A, B,
// C listed and C, then A clicked, the result is A, C. Call it after each change of filterIds, or
// the two fields of the body disagree.
void ColorFiltersCardModel::syncSelectedFilters(EffectsSettingsUpdate& body) const {
    body.selectedFilters.clear();
    for (const FilterItem& filter : m_allFilters.value_or(QList<FilterItem>()))
        if (body.filterIds.contains(filter.id)) body.selectedFilters.append(remoteFilter(filter));
}

void ColorFiltersCardModel::commit(const EffectsSettingsUpdate& body) {
    m_host.setBody(body);
    m_host.requestSave();
}

// On selects the whole loaded list; off empties both filterIds and selectedFilters.
void ColorFiltersCardModel::setFiltersOn(bool on) {
    EffectsSettingsUpdate body = m_host.body();
    body.filterIds.clear();
    if (on)
        for (const FilterItem& filter : m_allFilters.value_or(QList<FilterItem>())) body.filterIds.insert(filter.id);
    syncSelectedFilters(body);
    commit(body);
}

void ColorFiltersCardModel::clickTile(const QString& id) {
    EffectsSettingsUpdate body = m_host.body();
    if (body.filterIds.contains(id))
        body.filterIds.remove(id);
    else
        body.filterIds.insert(id);
    syncSelectedFilters(body);
    m_host.setBody(body);
    // Called for a tile switched off as well as on, and only after the new selection has been
    // handed to the form.
    if (m_host.previewFilter) m_host.previewFilter(id);
    m_host.requestSave();
}
