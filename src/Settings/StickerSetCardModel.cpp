/*
 * Lets the user switch stickers on or off and pick a set, with the host's effects body as the only
 * place the choice lives. load() fetches the list and passes it to showStickerSets(), which builds
 * the tiles. Edits copy the body, change it, set it back and then request a save. The form's
 * written signal brings the tile selection and the stickersOn property up to date.
 */
#include "Settings/StickerSetCardModel.h"

#include "Core/WebURL.h"
#include "Service/ContentStore.h"

#include <QPointer>

StickerSetCardModel::StickerSetCardModel(EffectCardHost host, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_tiles(new EffectTileListModel(this)) {
    if (m_host.form)
        connect(m_host.form, &SettingsBodyForm::written, this, [this] {
            refreshSelection();
            Q_EMIT formChanged();
        });
    refreshSelection();
}

void StickerSetCardModel::refreshSelection() {
    const std::optional<QString> id = m_host.body().stickerSetId;
    m_tiles->setSelected(id ? QSet<QString>{*id} : QSet<QString>());
}

QCoro::Task<void> StickerSetCardModel::load() {
    // A second call returns at once while a fetch is running or after one has ended. A failed
    // fetch counts as ended, since it stores an empty list.
    if (m_allStickerSets || m_loading) co_return;
    m_loading = true;
    QPointer<StickerSetCardModel> self(this);
    QList<StickerSet> sets;
    try {
        sets = co_await m_host.contentStore().fetchStickerSets();
    } catch (const std::exception&) {
        sets.clear();
    }
    // The card may have gone during the fetch, so no member is touched before this check.
    if (!self) co_return;
    m_loading = false;
    showStickerSets(sets);
}

void StickerSetCardModel::showStickerSets(const QList<StickerSet>& sets) {
    m_allStickerSets = sets;
    QList<EffectTileListModel::Tile> tiles;
    for (const StickerSet& set : sets) tiles.append({set.id, set.name, mosaicUrls(set)});
    m_tiles->setTiles(tiles);
    // The body may have named a set before the list arrived, so the selection is applied again to
    // the new tiles.
    refreshSelection();
    Q_EMIT listChanged();
}

RemoteStickerSetData StickerSetCardModel::remoteStickerSetData(const StickerSet& set) {
    RemoteStickerSetData data;
    data.id = set.id;
    data.name = set.name;
    for (const Sticker& sticker : set.stickers) data.stickers.append(RemoteSticker{.id = sticker.id, .url = sticker.url});
    return data;
}

QStringList StickerSetCardModel::mosaicUrls(const StickerSet& set) {
    QStringList urls;
    // Looks at the first four stickers only. An address that webURL() rejects keeps its cell as an
    // empty string: with six stickers and a bad second one, the result is four entries with "" at
    // index 1.
    for (qsizetype i = 0; i < set.stickers.size() && i < 4; ++i) {
        const std::optional<QUrl> url = webURL(set.stickers.at(i).url);
        urls.append(url ? url->toString() : QString());
    }
    return urls;
}

void StickerSetCardModel::setStickersOn(bool on) {
    EffectsSettingsUpdate body = m_host.body();
    // Switching on without a fetched, non-empty list takes the else branch and clears the set,
    // just as switching off does.
    const bool hasSet = on && m_allStickerSets && !m_allStickerSets->isEmpty();
    if (hasSet) {
        body.stickerSetId = m_allStickerSets->first().id;
        body.selectedStickerSet = remoteStickerSetData(m_allStickerSets->first());
    } else {
        // The id and its display copy are set or cleared together, so the body never names one set
        // and shows another.
        body.stickerSetId.reset();
        body.selectedStickerSet.reset();
    }
    m_host.setBody(body);
    m_host.requestSave();
}

// An unknown id changes nothing and requests no save. If an id is listed twice, the first match is
// taken.
void StickerSetCardModel::choose(const QString& id) {
    if (!stickersOn() || !m_allStickerSets) return;
    for (const StickerSet& set : *m_allStickerSets) {
        if (set.id != id) continue;
        EffectsSettingsUpdate body = m_host.body();
        body.stickerSetId = set.id;
        body.selectedStickerSet = remoteStickerSetData(set);
        m_host.setBody(body);
        m_host.requestSave();
        return;
    }
}
