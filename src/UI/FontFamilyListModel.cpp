/*
 * Flattens font groups into one list of heading and entry rows and answers the view's questions
 * about them. Titles and keys are stored in the rows, while the selected mark, face and height are
 * worked out in data() when asked. Changes are therefore stored first and signalled afterwards, so
 * a view that reads back at once gets the new answer.
 */
#include "FontFamilyListModel.h"

#include "UI/Font.h"

#include <QFontMetricsF>

#include <cmath>

// Brand text at 10.5 is drawn at 11 pixels; if its line measured 13.2, the row would be 14 + 14 +
// 4 = 32 high. The height is measured once, so the embedded faces need to be registered before the
// first call.
double FontFamilyListModel::headingHeight() {
    static const double height = 14 + std::ceil(QFontMetricsF(Font::brand(10.5, Font::Weight::bold)).height()) + 4;
    return height;
}

FontFamilyListModel::FontFamilyListModel(QObject* parent) : QAbstractListModel(parent) {}

void FontFamilyListModel::setLibrary(FontLibrary* library) {
    if (library == m_library) return;
    m_library = library;
    refreshFaces();
}

void FontFamilyListModel::setGroups(const QList<FontFamilyGroup>& groups) {
    QList<Row> rows;
    for (const FontFamilyGroup& group : groups) {
        rows.append({true, group.name.toUpper(), QString(), std::nullopt});
        for (const FontLibraryOption& option : group.options)
            rows.append({false, option.label, option.value, registeredFamily(option.value)});
    }
    // Row equality leaves out the family, so a newly registered face does not cause a reset. The
    // old rows then keep the family they had, and refreshFaces() can still see the difference.
    if (rows == m_rows) return;
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void FontFamilyListModel::setSelection(const QString& selection) {
    if (selection == m_selection) return;
    const QString old = std::exchange(m_selection, selection);
    // Goes through all the rows, because one key may stand in several groups.
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows.at(i);
        if (!row.heading && (row.value == old || row.value == selection)) changeRow(i, {SelectedRole});
    }
}

void FontFamilyListModel::refreshFaces() {
    for (int i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        if (row.heading) continue;
        std::optional<QString> family = registeredFamily(row.value);
        if (family == row.family) continue;
        row.family = std::move(family);
        changeRow(i, {FaceRole});
    }
}

std::optional<QString> FontFamilyListModel::registeredFamily(const QString& value) const {
    return m_library ? m_library->registeredFamily(value) : std::nullopt;
}

void FontFamilyListModel::changeRow(int row, const QList<int>& roles) {
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, roles);
}

int FontFamilyListModel::rowOf(const QString& value) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_rows.at(i).heading && m_rows.at(i).value == value) return i;
    return -1;
}

std::optional<QString> FontFamilyListModel::valueAt(int row) const {
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).heading) return std::nullopt;
    return m_rows.at(row).value;
}

// The list is flat: a valid parent is a row, and rows have no children.
int FontFamilyListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant FontFamilyListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case IsHeadingRole: return row.heading;
    case TitleRole: return row.title;
    case ValueRole: return row.value;
    case FaceRole:
        if (row.heading) return QFont();
        // Without a library, the static lookup still gives the entry a font.
        return m_library ? m_library->keyFont(row.value, entrySize, QFont::Normal)
                         : FontLibrary::font(row.value, entrySize, QFont::Normal);
    case SelectedRole: return !row.heading && row.value == m_selection;
    case RowHeightRole: return row.heading ? headingHeight() : entryHeight;
    default: return {};
    }
}

QHash<int, QByteArray> FontFamilyListModel::roleNames() const {
    return {{IsHeadingRole, "isHeading"}, {TitleRole, "title"},     {ValueRole, "value"},
            {FaceRole, "face"},           {SelectedRole, "selected"}, {RowHeightRole, "rowHeight"}};
}
