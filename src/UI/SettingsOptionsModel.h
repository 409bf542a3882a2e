#pragma once

#include "UI/SettingsForm.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AppMenuRow;

// The options of a choice row as a list for its delegates: one row per
// option in the order given, with the roles `value`, `title` and `selected`
// (the option's value is exactly the bound text). Made and fed by
// SettingsOptionsModel.
class SettingsOptionList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SettingsOptionsModel makes it")
public:
    enum Role { ValueRole = Qt::UserRole + 1, TitleRole, SelectedRole };

    explicit SettingsOptionList(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    const QList<SettingsOption>& options() const { return m_options; }
    const QString& selection() const { return m_selection; }
    void setOptions(const QList<SettingsOption>& options);
    // Only the rows whose mark flips change.
    void setSelection(const QString& selection);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<SettingsOption> m_options;
    QString m_selection;
};

// The options of one choice row (segments, radio list, dropdown picker,
// font-size menu) against the text the row is bound to. `rows` lists them
// for delegates (SettingsOptionList); an unmatched or empty selection selects
// nothing. `current` is the picker's title: the first matching option's
// title, else the bound text itself. `menuRows` are the options as
// AppMenuRow choices (id = value) for an AppDropdownMenu; choosing one emits
// chosen(value). Nothing is written back: the row hands `chosen` on as its
// edit.
//
//   SettingsOptionsModel { options: row.options; selection: row.selection }
//
// Main thread only.
class SettingsOptionsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList options READ options WRITE setOptions NOTIFY optionsChanged)
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
    Q_PROPERTY(int count READ count NOTIFY optionsChanged)
    Q_PROPERTY(SettingsOptionList* rows READ rows CONSTANT)
    Q_PROPERTY(QQmlListProperty<AppMenuRow> menuRows READ menuRows NOTIFY optionsChanged)
public:
    explicit SettingsOptionsModel(QObject* parent = nullptr);

    QVariantList options() const { return m_given; }
    void setOptions(const QVariantList& options);
    QString selection() const { return m_rows->selection(); }
    void setSelection(const QString& selection);
    QString current() const { return SettingsForm::pickerTitle(m_rows->options(), m_rows->selection()); }
    int count() const { return int(m_rows->options().size()); }
    SettingsOptionList* rows() const { return m_rows; }
    QQmlListProperty<AppMenuRow> menuRows();

Q_SIGNALS:
    void optionsChanged();
    void selectionChanged();
    void currentChanged();
    void chosen(const QString& value);

private:
    void rebuildMenuRows();

    QVariantList m_given;
    SettingsOptionList* m_rows;
    QList<AppMenuRow*> m_menuRows;
};
