#pragma once

#include "Content/ContentRecordListModel.h"
#include "Model/StickerSet.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The sticker set grid: the add tile, then one card per set.
class StickerSetListModel : public ContentRecordListModel<StickerSet> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sticker sets screen's model")
public:
    enum Role {
        SetIdRole = Qt::UserRole + 1,
        // The name, then " (public)" for a set of the shared library.
        TitleRole,
        // "12 stickers".
        CountTextRole,
        IsLibraryRole,
        // Eight addresses for the card's cells, "" where a cell stays white
        // (no sticker there, or an address that may not be loaded).
        PreviewUrlsRole,
    };
    static constexpr int previewCellCount = 8;

    explicit StickerSetListModel(QObject* parent = nullptr) : ContentRecordListModel(true, parent) {}

    static QString title(const StickerSet& set);
    static QString countText(const StickerSet& set);
    static QStringList previewUrls(const StickerSet& set);
    // Every sticker's address in order, "" for one that may not be loaded.
    static QStringList stickerUrls(const StickerSet& set);

protected:
    QHash<int, QByteArray> recordRoleNames() const override;
    QVariant dataFor(const StickerSet& set, int role) const override;
};
