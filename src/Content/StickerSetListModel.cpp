/*
 * Derives the texts and image addresses of a sticker set's card from the set each time a role is
 * read. The static helpers hold the rules, so the detail sheet can use the same address filter
 * through stickerUrls.
 */
#include "StickerSetListModel.h"

#include "Content/ContentScreenRules.h"

QHash<int, QByteArray> StickerSetListModel::recordRoleNames() const {
    return {{SetIdRole, "setId"},
            {TitleRole, "title"},
            {CountTextRole, "countText"},
            {IsLibraryRole, "isLibrary"},
            {PreviewUrlsRole, "previewUrls"}};
}

QString StickerSetListModel::title(const StickerSet& set) {
    return set.isLibrary ? set.name + QStringLiteral(" (public)") : set.name;
}

QString StickerSetListModel::countText(const StickerSet& set) {
    return QStringLiteral("%1 stickers").arg(set.stickers.size());
}

QStringList StickerSetListModel::stickerUrls(const StickerSet& set) {
    QStringList urls;
    urls.reserve(set.stickers.size());
    // A refused address becomes an empty string instead of being dropped, so each index still
    // matches its sticker.
    for (const Sticker& sticker : set.stickers)
        urls.append(ContentScreenRules::isLoadableImageUrl(sticker.url) ? sticker.url : QString());
    return urls;
}

QStringList StickerSetListModel::previewUrls(const StickerSet& set) {
    // Three stickers give three entries and five empty strings; ten give the first eight.
    QStringList urls = stickerUrls(set).mid(0, previewCellCount);
    while (urls.size() < previewCellCount) urls.append(QString());
    return urls;
}

QVariant StickerSetListModel::dataFor(const StickerSet& set, int role) const {
    switch (role) {
    case SetIdRole: return set.id;
    case TitleRole: return title(set);
    case CountTextRole: return countText(set);
    case IsLibraryRole: return set.isLibrary;
    case PreviewUrlsRole: return previewUrls(set);
    default: return {};
    }
}
