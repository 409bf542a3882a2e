#pragma once

#include "Media/FontLibrary.h"

#include <QAbstractListModel>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One section of the font list: a group name and its options in library order.
struct FontFamilyGroup {
    QString name;
    QList<FontLibraryOption> options;

    bool operator==(const FontFamilyGroup&) const = default;
};

// The rows of FontFamilyRow's open list: for each group in order, a heading
// row (the group name in upper case) and then one entry row per option. An
// entry shows its option's label in the option's own face, as the library
// gives it at 17 points (the system font until the face is registered).
//
// Rows are replaced (a model reset) only when the groups differ; a new
// selection changes the rows it unmarks and marks; when a face registers,
// only the rows of that key change. Headings and entries have fixed heights,
// so the view can place the selection without measuring.
//
// GUI thread only.
class FontFamilyListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by FontFamilyRowModel.")

public:
    enum Role { IsHeadingRole = Qt::UserRole + 1, TitleRole, ValueRole, FaceRole, SelectedRole, RowHeightRole };

    static constexpr double entryHeight = 44;
    static constexpr double entrySize = 17;
    // 14 above the heading's line, 4 below.
    static double headingHeight();

    explicit FontFamilyListModel(QObject* parent = nullptr);

    void setLibrary(FontLibrary* library);
    void setGroups(const QList<FontFamilyGroup>& groups);
    void setSelection(const QString& selection);
    // Looks the faces up again and changes the rows whose key registered.
    void refreshFaces();

    // The first entry row whose key is `value`; -1 when none.
    int rowOf(const QString& value) const;
    // The key of an entry row; none for a heading or a row out of range.
    std::optional<QString> valueAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        bool heading = false;
        QString title;
        QString value;
        std::optional<QString> family;   // the registered family last seen
        bool operator==(const Row& other) const {
            return heading == other.heading && title == other.title && value == other.value;
        }
    };

    std::optional<QString> registeredFamily(const QString& value) const;
    void changeRow(int row, const QList<int>& roles);

    QPointer<FontLibrary> m_library;
    QList<Row> m_rows;
    QString m_selection;
};
