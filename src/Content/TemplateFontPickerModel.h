#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class FontLibrary;

// The template font picker's entries: one row per family, grouped "System"
// ("system" alone), "Built-in" (the library's built-in names), the web-font
// catalogue's groups in the order they first occur, and "Your fonts" (the
// editor's uploaded font names, then the library's uploaded fonts' labels;
// only when not empty). A family is listed once, in the first group that
// lists it ("System" aside). Rows are rebuilt when the selection, the names
// or the library change; a row's face is the template face of its family.
//
// GUI thread only; the library is not owned (the shared one by default).
class TemplateFontPickerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(QStringList customFontNames READ customFontNames WRITE setCustomFontNames NOTIFY customFontNamesChanged)
    // The trigger's title: "System" for "system", else the selection itself.
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY selectionChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { EntryRole = Qt::UserRole + 1, TitleRole, GroupRole, SelectedRole };

    struct Group {
        QString title;
        QStringList entries;
        bool operator==(const Group&) const = default;
    };

    explicit TemplateFontPickerModel(QObject* parent = nullptr);
    TemplateFontPickerModel(FontLibrary* fonts, QObject* parent = nullptr);

    const QString& selection() const { return m_selection; }
    void setSelection(const QString& selection);
    const QStringList& customFontNames() const { return m_customFontNames; }
    void setCustomFontNames(const QStringList& names);
    QString selectionTitle() const { return title(m_selection); }

    // The groups as the list shows them, built afresh.
    QList<Group> groups() const;
    static QString title(const QString& entry);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Asks the library for the selection's face (the trigger on show), or
    // for every entry's, group after group (the list on each open).
    Q_INVOKABLE void prepareSelection();
    Q_INVOKABLE void prepareAll();

Q_SIGNALS:
    void selectionChanged();
    void customFontNamesChanged();
    void countChanged();

private:
    struct Row {
        QString entry;
        QString group;
    };
    void rebuild();
    FontLibrary& fonts() const;

    QPointer<FontLibrary> m_fonts;
    QString m_selection = QStringLiteral("system");
    QStringList m_customFontNames;
    QList<Row> m_rows;
};
