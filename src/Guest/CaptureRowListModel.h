#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// One button of the start screen's row (or one chip of the welcome screen
// editor's canvas) as the view draws it.
struct CaptureRowEntry {
    QString key;         // a capture mode's raw value, or "ai"
    QString label;       // the text under the disc, as shown
    QString iconName;    // line icon of the disc, or empty for a text glyph
    QString glyphText;   // "GIF" or "360", or empty
    QUrl imageSource;    // custom disc image (http or https), or empty
    bool operator==(const CaptureRowEntry&) const = default;
};

// The buttons of the start screen in their order: one per offered mode, then
// the AI photo button. Replaced as a whole only when an entry changes (the
// live settings notify on every write, mostly with the same values).
class CaptureRowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the start screen's and the welcome editor's models.")
public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, IconNameRole, GlyphTextRole, ImageSourceRole, IndexRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<CaptureRowEntry>& entries() const { return m_entries; }
    // Returns whether anything changed.
    bool setEntries(const QList<CaptureRowEntry>& entries);

private:
    QList<CaptureRowEntry> m_entries;
};
