/*
 * Presents the settings groups as a flat, read-only list with one row per group. Each group's
 * sections are nested inside its row as a list of maps, rebuilt from the section vocabulary
 * whenever the rows role is read.
 */
#include "Operator/EventMenuGroupListModel.h"

#include "Model/EventSettingsSection.h"

QVariantList EventMenuGroupListModel::rows(SettingsGroup group) {
    const QList<EventSettingsSection> sections = allCases<EventSettingsSection>();
    QVariantList rows;
    for (int index = 0; index < sections.size(); ++index) {
        const EventSettingsSection section = sections.at(index);
        // The leading :: reaches the free function, which the parameter of the same name hides.
        // The stored index counts all sections, not those of this group, so a group's indexes need
        // not start at 0.
        if (::group(section) != group) continue;
        rows.append(QVariantMap{{QStringLiteral("section"), index},
                                {QStringLiteral("title"), title(section)},
                                {QStringLiteral("systemImage"), systemImage(section)},
                                {QStringLiteral("isImplemented"), isImplemented(section)},
                                {QStringLiteral("isLast"), false}});
    }
    // The last match is known only after the loop. toMap() returns a copy, so the changed map must
    // be written back; a group without sections stays an empty list.
    if (!rows.isEmpty()) {
        QVariantMap last = rows.last().toMap();
        last.insert(QStringLiteral("isLast"), true);
        rows.last() = last;
    }
    return rows;
}

int EventMenuGroupListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent has no children, as a flat list requires.
    return parent.isValid() ? 0 : int(Vocabulary<SettingsGroup>::cases.size());
}

QVariant EventMenuGroupListModel::data(const QModelIndex& index, int role) const {
    // Rejects rows out of range before the array lookup below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const SettingsGroup group = Vocabulary<SettingsGroup>::cases.at(size_t(index.row()));
    switch (role) {
    case TitleRole: return rawValue(group);
    case RowsRole: return rows(group);
    }
    return {};
}

QHash<int, QByteArray> EventMenuGroupListModel::roleNames() const {
    return {{TitleRole, "rawTitle"}, {RowsRole, "rows"}};
}
