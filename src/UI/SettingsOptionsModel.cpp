/*
 * Turns a choice row's option array and bound text into list rows and menu rows. New options reset
 * the whole list and remake the menu rows, while a new selection just refreshes marks. Both
 * setters of the model read the title before and after the change, so currentChanged is emitted
 * when the shown title really differs. Choosing a menu row emits its value and leaves the
 * selection untouched.
 */
#include "SettingsOptionsModel.h"

#include "UI/AppMenuRow.h"

void SettingsOptionList::setOptions(const QList<SettingsOption>& options) {
    beginResetModel();
    m_options = options;
    endResetModel();
}

void SettingsOptionList::setSelection(const QString& selection) {
    const QString old = m_selection;
    m_selection = selection;
    // The new text is stored first because views read data() again during dataChanged. Going from
    // "a" to "c" over a, b, c notifies rows 0 and 2; rows sharing a value each notify.
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        const QString& value = m_options[i].value;
        if (value == old || value == selection) {
            const QModelIndex at = index(int(i));
            Q_EMIT dataChanged(at, at, {SelectedRole});
        }
    }
}

int SettingsOptionList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_options.size());
}

QVariant SettingsOptionList::data(const QModelIndex& index, int role) const {
    // Keeps a stale or out-of-range index from reaching m_options below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const SettingsOption& option = m_options[index.row()];
    switch (role) {
        case ValueRole:
            return option.value;
        case TitleRole:
        case Qt::DisplayRole:
            return option.title;
        case SelectedRole:
            return SettingsForm::isSelected(option.value, m_selection);
    }
    return {};
}

QHash<int, QByteArray> SettingsOptionList::roleNames() const {
    return {{ValueRole, "value"}, {TitleRole, "title"}, {SelectedRole, "selected"}};
}

SettingsOptionsModel::SettingsOptionsModel(QObject* parent)
    : QObject(parent), m_rows(new SettingsOptionList(this)) {}

void SettingsOptionsModel::setOptions(const QVariantList& options) {
    if (options == m_given) return;
    // Must be read before the list changes: with "b" selected, retitling it from "Bold" to "Big"
    // changes the title though the selection stays.
    const QString before = current();
    m_given = options;
    m_rows->setOptions(SettingsForm::options(options));
    // Reads the options back from m_rows, so it has to follow the list's update.
    rebuildMenuRows();
    Q_EMIT optionsChanged();
    if (current() != before) Q_EMIT currentChanged();
}

void SettingsOptionsModel::setSelection(const QString& selection) {
    if (selection == m_rows->selection()) return;
    const QString before = current();
    m_rows->setSelection(selection);
    Q_EMIT selectionChanged();
    if (current() != before) Q_EMIT currentChanged();
}

QQmlListProperty<AppMenuRow> SettingsOptionsModel::menuRows() {
    return QQmlListProperty<AppMenuRow>(this, &m_menuRows);
}

void SettingsOptionsModel::rebuildMenuRows() {
    const QList<AppMenuRow*> old = m_menuRows;
    m_menuRows.clear();
    for (const SettingsOption& option : m_rows->options()) {
        auto* row = new AppMenuRow(option.title, option.value, false, this);
        const QString value = option.value;
        connect(row, &AppMenuRow::action, this, [this, value] { Q_EMIT chosen(value); });
        m_menuRows.append(row);
    }
    // A menu may still be running an old row's action: let it finish first.
    for (AppMenuRow* row : old) row->deleteLater();
}
