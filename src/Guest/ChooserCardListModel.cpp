/*
 * Serves chooser cards as list rows and keeps loaded previews apart from them, in a hash by card
 * id. Replacing the cards leaves that hash alone, so a card that comes back under the same id
 * shows its picture at once.
 */
#include "Guest/ChooserCardListModel.h"

ChooserCardListModel::ChooserCardListModel(QObject* parent) : QAbstractListModel(parent) {}

void ChooserCardListModel::setCards(const QList<ChooserCard>& cards) {
    if (cards == m_cards) return;
    beginResetModel();
    m_cards = cards;
    endResetModel();
}

void ChooserCardListModel::setThumbnail(const QString& id, const QImage& image) {
    m_thumbnails.insert(id, image);
    // The loop runs on past the first match because several rows may share the id. With no match
    // the picture is still kept for a later list.
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        if (m_cards.at(i).id != id) continue;
        const QModelIndex row = index(int(i));
        Q_EMIT dataChanged(row, row, {ThumbnailRole, HasThumbnailRole});
    }
}

int ChooserCardListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_cards.size()); }

QVariant ChooserCardListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ChooserCard& card = m_cards.at(index.row());
    switch (role) {
    case IdRole: return card.id;
    case NameRole: return card.name;
    case SubtitleRole: return card.subtitle;
    case CardWidthRole: return card.width;
    // Without a preview this is a null image; HasThumbnailRole tells the two cases apart.
    case ThumbnailRole: return QVariant::fromValue(m_thumbnails.value(card.id));
    case HasThumbnailRole: return m_thumbnails.contains(card.id);
    default: return {};
    }
}

QHash<int, QByteArray> ChooserCardListModel::roleNames() const {
    return {{IdRole, "cardId"},       {NameRole, "name"},           {SubtitleRole, "subtitle"},
            {CardWidthRole, "cardWidth"}, {ThumbnailRole, "thumbnail"}, {HasThumbnailRole, "hasThumbnail"}};
}
