#pragma once

#include "Model/FilterItem.h"
#include "Settings/EffectCardHost.h"
#include "Settings/EffectTileListModel.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class ColorCube;

// What the colour filters card shows and does. It keeps no setting: it edits
// the host's effects body (`filterIds` and its display copy
// `selectedFilters`, kept in the order of the account's list) and asks the
// host to save after every change.
//
// The account's filters are fetched once per card life (a failure is an
// empty list). Their previews are the service's demo photo shrunk once to at
// most 220 pixels, each filter applied on a worker thread (its cube table
// fetched first through the lookup-table cache, else its built-in look), and
// all published together; without a demo photo every tile keeps its symbol.
// Tables are parsed once per process (kept beside their texts in the
// lookup-table cache), and the shrunk photo is kept for the next card as
// long as the cache hands out the same photo.
//
// Main thread only.
class ColorFiltersCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the hosting tab.")
    Q_PROPERTY(bool loaded READ loaded NOTIFY listChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY listChanged)
    Q_PROPERTY(bool filtersOn READ filtersOn NOTIFY formChanged)
    Q_PROPERTY(EffectTileListModel* tiles READ tiles CONSTANT)
public:
    static constexpr double previewMaxDimension = 220;

    explicit ColorFiltersCardModel(EffectCardHost host, QObject* parent = nullptr);
    ~ColorFiltersCardModel() override;

    bool loaded() const { return m_allFilters.has_value(); }
    bool isEmpty() const { return m_allFilters && m_allFilters->isEmpty(); }
    bool filtersOn() const { return !m_host.body().filterIds.isEmpty(); }
    EffectTileListModel* tiles() const { return m_tiles; }
    const std::optional<QList<FilterItem>>& allFilters() const { return m_allFilters; }

    Q_INVOKABLE void start() { load(); }
    // Fetches the list (once) and renders the previews.
    QCoro::Task<void> load();
    // Takes `filters` as the account's list and renders their previews.
    QCoro::Task<void> previewFilters(QList<FilterItem> filters);
    // The switch, "Select All" (on) and "Deselect All" (off).
    Q_INVOKABLE void setFiltersOn(bool on);
    Q_INVOKABLE void selectAll() { setFiltersOn(true); }
    Q_INVOKABLE void deselectAll() { setFiltersOn(false); }
    // The list as fetched and its previews on `photo`, made at once (the
    // screenshot fixtures, which have no service).
    void showFilters(const QList<FilterItem>& filters, const QHash<QString, QByteArray>& cubes, const QImage& photo);
    // A tile: toggles that filter, previews it, saves.
    Q_INVOKABLE void clickTile(const QString& id);

    // The previews of `filters` on `photo` (shrunk first), with their cube
    // tables by filter id; runs on any thread.
    static QHash<QString, QImage> renderPreviews(const QImage& photo, const QList<FilterItem>& filters,
                                                 const QHash<QString, QByteArray>& cubes);
    // The same with the tables parsed (a null table: a text that is no table).
    static QHash<QString, QImage> renderPreviews(const QImage& photo, const QList<FilterItem>& filters,
                                                 const QHash<QString, std::shared_ptr<const ColorCube>>& tables);

Q_SIGNALS:
    void listChanged();
    void formChanged();
    // The previews have been published (possibly none).
    void previewsEnded();

private:
    QCoro::Task<void> renderFilterThumbnails();
    void syncSelectedFilters(EffectsSettingsUpdate& body) const;
    void commit(const EffectsSettingsUpdate& body);

    EffectCardHost m_host;
    std::optional<QList<FilterItem>> m_allFilters;
    EffectTileListModel* m_tiles;
    bool m_loading = false;
};
