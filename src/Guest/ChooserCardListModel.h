#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One card of a chooser sheet as the sheet shows it.
struct ChooserCard {
    QString id;
    QString name;          // the AI style's name; empty for a background
    QString subtitle;      // "Landscape" or "Portrait"; empty for a background
    double width = 0;      // the card's width in points
    QString previewURL;    // the preview's address ("" for none)

    bool operator==(const ChooserCard&) const = default;
};

// The cards of the AI style and background choosers, one row per item in
// list order, with each item's preview once it is loaded. A new list
// resets the rows only when the cards changed; a loaded preview changes the
// rows of its id. Items with one id share its preview. GUI thread only.
class ChooserCardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chooser overlays.")

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, SubtitleRole, CardWidthRole, ThumbnailRole, HasThumbnailRole };

    explicit ChooserCardListModel(QObject* parent = nullptr);

    void setCards(const QList<ChooserCard>& cards);
    const QList<ChooserCard>& cards() const { return m_cards; }
    void setThumbnail(const QString& id, const QImage& image);
    bool hasThumbnail(const QString& id) const { return m_thumbnails.contains(id); }
    const QHash<QString, QImage>& thumbnails() const { return m_thumbnails; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<ChooserCard> m_cards;
    QHash<QString, QImage> m_thumbnails;
};
