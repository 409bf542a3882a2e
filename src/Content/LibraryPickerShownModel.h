#pragma once

#include "Content/LibraryPickerEntry.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The cards of a library picker sheet (its `shown` list): the entries of the
// account's own designs and of the loaded library that pass the chip and the
// search. Rows are told apart by their place among own-then-library (not by
// id: two entries may share one), so a new filter removes and inserts only
// the rows that differ and the others keep their delegates.
//
// Filtering:
// - the query is the search text with blanks (spaces, tabs and the other
//   Unicode space separators, not line breaks) trimmed from both ends, then
//   lower-cased; an entry passes when the query is empty or its lower-cased
//   title holds it as plain text (accents count);
// - "all": own entries then library entries; "mine": own entries only; any
//   other chip: library entries whose categories (its `categories`, else
//   its `category`, else none) hold the chip's name exactly.
// GUI thread only.
class LibraryPickerShownModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a library picker sheet's model")
public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        TitleRole,
        SubtitleRole,
        HasThumbRole,
        ThumbTemplateRole,
        ThumbStripRole,
        ThumbVideoRole,
        ThumbPosterVideoRole,
        ThumbPosterImageRole,
        PlayableRole,  // an animated sheet and a variant with an animated address
        PlayingRole,
    };

    explicit LibraryPickerShownModel(QObject* parent = nullptr);

    static QString query(QStringView search);
    // The categories a library entry is filed under.
    static QStringList categoriesOf(const LibraryPickerEntry& entry);
    // The variant a card shows: the first landscape one, else the first;
    // absent without variants.
    static std::optional<qsizetype> cardVariant(const LibraryPickerEntry& entry);

    // Sources: own entries, and the library (absent while it loads).
    void setOwn(QList<LibraryPickerEntry> own);
    void setLibrary(std::optional<QList<LibraryPickerEntry>> library);
    void setFilter(const QString& category, const QString& search);
    void setAnimated(bool animated);
    // The entry (by place among own-then-library) whose card plays, or -1.
    void setPlayingPosition(qsizetype position);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The entry of a row (its place in own-then-library), or -1.
    qsizetype positionOf(int row) const;
    const LibraryPickerEntry* entryAt(qsizetype position) const;
    qsizetype ownCount() const { return m_own.size(); }
    bool libraryLoaded() const { return m_library.has_value(); }
    // The places of the shown entries, in order.
    const QList<qsizetype>& positions() const { return m_rows; }

private:
    // The places that pass the current filter, in order.
    QList<qsizetype> filtered() const;
    // Brings the rows to `target` (both ascending) with the least signals.
    void applyRows(const QList<qsizetype>& target);
    void refilter();
    bool passes(qsizetype position) const;
    void relower();

    QList<LibraryPickerEntry> m_own;
    std::optional<QList<LibraryPickerEntry>> m_library;
    QStringList m_lowerTitles;  // own then library
    QString m_category = QStringLiteral("all");
    QString m_query;
    bool m_animated = false;
    qsizetype m_playing = -1;
    QList<qsizetype> m_rows;
};
