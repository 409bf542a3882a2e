#pragma once

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class FontLibrary;
class TaskCancellation;

// The template font picker's entries: one row per family, grouped "System"
// ("system" alone), "Built-in" (the library's built-in names), the web-font
// catalogue's groups in the order they first occur, and "Your fonts" (the
// editor's uploaded font names, then the library's uploaded fonts' labels;
// only when not empty). A family is listed once, in the first group that
// lists it ("System" aside). Rows are rebuilt when the selection, the names
// or the library change; a row's face is the template face of its family.
//
// While the list is open, the families' faces are asked for one group at a
// time, in list order, starting after the list's first frame; closing the
// list (or destroying the model) asks for no further group.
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
    ~TemplateFontPickerModel() override;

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

    // Asks the library for the selection's face (the trigger on show).
    Q_INVOKABLE void prepareSelection();
    // The list opens: every entry's face is asked for, group after group,
    // each group once the one before has ended; or it closes: no further
    // group is asked for (loads already started run to their end, since
    // other views may wait for the same faces).
    Q_INVOKABLE void setListOpen(bool open);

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
    QCoro::Task<> prepareGroups(std::shared_ptr<TaskCancellation> stop);

    QPointer<FontLibrary> m_fonts;
    QString m_selection = QStringLiteral("system");
    QStringList m_customFontNames;
    QList<Row> m_rows;
    // Set while the list is open; cancelled when it closes.
    std::shared_ptr<TaskCancellation> m_listStop;
};
