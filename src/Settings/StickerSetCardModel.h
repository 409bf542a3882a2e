#pragma once

#include "Model/RemoteStickerSetData.h"
#include "Model/StickerSet.h"
#include "Settings/EffectCardHost.h"
#include "Settings/EffectTileListModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the sticker set card shows and does. It keeps no setting: it edits
// the host's effects body (`stickerSetId` and its display copy
// `selectedStickerSet`) and asks the host to save after every change.
// Stickers are on while the body names a set; turning them on picks the
// first set of the account's list (none while the list is absent or empty).
// The list is fetched once per card life; a failure is an empty list. Each
// tile shows the set's first four stickers whose address is http(s).
//
// Main thread only.
class StickerSetCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the hosting tab.")
    Q_PROPERTY(bool loaded READ loaded NOTIFY listChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY listChanged)
    Q_PROPERTY(bool stickersOn READ stickersOn NOTIFY formChanged)
    Q_PROPERTY(EffectTileListModel* tiles READ tiles CONSTANT)
public:
    explicit StickerSetCardModel(EffectCardHost host, QObject* parent = nullptr);

    bool loaded() const { return m_allStickerSets.has_value(); }
    bool isEmpty() const { return m_allStickerSets && m_allStickerSets->isEmpty(); }
    bool stickersOn() const { return m_host.body().stickerSetId.has_value(); }
    EffectTileListModel* tiles() const { return m_tiles; }

    Q_INVOKABLE void start() { load(); }
    QCoro::Task<void> load();
    // The list as fetched (the screenshot fixtures, which have no service).
    void showStickerSets(const QList<StickerSet>& sets);
    Q_INVOKABLE void setStickersOn(bool on);
    // A tile while stickers are on.
    Q_INVOKABLE void choose(const QString& id);

    // The form's copy of a set: its id, name and stickers (id and address).
    static RemoteStickerSetData remoteStickerSetData(const StickerSet& set);
    // Up to four cells' addresses: the http(s) ones, "" for any other.
    static QStringList mosaicUrls(const StickerSet& set);

Q_SIGNALS:
    void listChanged();
    void formChanged();

private:
    void refreshSelection();

    EffectCardHost m_host;
    std::optional<QList<StickerSet>> m_allStickerSets;
    EffectTileListModel* m_tiles;
    bool m_loading = false;
};
