#pragma once

#include "Model/RemoteTemplate.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The photo-layout row, for PhotoLayoutManagerRow: the event's chosen print
// templates as cards (those with an overlay type are not shown) with edit
// and remove actions, and a picker of the account's own templates and the
// layout library. The screen owns both lists and the choice; the row calls
// its callbacks:
// - remove(id): `onRemove` with that assigned template;
// - pickOwn(id): `onPickOwn` with that own template;
// - addFromLibrary(variantId): busy while `onAddFromLibrary` runs; the picker
//   closes when it returns; "Couldn't add this layout. Try again." when it
//   throws;
// - edit(id) / createNew(): `onEdit` / `onCreateNew` when given.
// Ids that name no template of the list do nothing.
//
// Main thread only.
class PhotoLayoutManagerRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a screen's model")
    // Each card: {id, name, width, height}.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY listsChanged)
    Q_PROPERTY(QVariantList ownChoices READ ownChoices NOTIFY listsChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY listsChanged)
    Q_PROPERTY(bool squareOnly READ squareOnly NOTIFY listsChanged)
    Q_PROPERTY(bool pickerOpen READ pickerOpen WRITE setPickerOpen NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(bool canEdit READ canEdit CONSTANT)
    Q_PROPERTY(bool canCreate READ canCreate CONSTANT)

public:
    struct Actions {
        std::function<void(const RemoteTemplate&)> onRemove;
        std::function<void(const RemoteTemplate&)> onPickOwn;
        std::function<QCoro::Task<void>(QString variantId)> onAddFromLibrary;
        std::function<void(const RemoteTemplate&)> onEdit;
        std::function<void()> onCreateNew;
    };

    explicit PhotoLayoutManagerRowModel(Actions actions, QObject* parent = nullptr);

    static QString addFailureText();

    const QList<RemoteTemplate>& assigned() const { return m_assigned; }
    const QList<RemoteTemplate>& own() const { return m_own; }
    bool squareOnly() const { return m_squareOnly; }
    // Templates are told apart by id: lists of the same ids change nothing.
    void setLists(QList<RemoteTemplate> assigned, QList<RemoteTemplate> own, bool squareOnly);

    // The assigned print templates (no overlay type), in order.
    QList<RemoteTemplate> shownCards() const;
    QVariantList cards() const;
    QVariantList ownChoices() const;
    bool isEmpty() const { return shownCards().isEmpty(); }
    bool pickerOpen() const { return m_pickerOpen; }
    void setPickerOpen(bool open);
    bool busy() const { return m_busy; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    bool canEdit() const { return bool(m_actions.onEdit); }
    bool canCreate() const { return bool(m_actions.onCreateNew); }

    Q_INVOKABLE void remove(const QString& id);
    Q_INVOKABLE void pickOwn(const QString& id);
    Q_INVOKABLE void edit(const QString& id);
    Q_INVOKABLE void createNew();
    Q_INVOKABLE void addFromLibrary(const QString& variantId) { addFromLibraryAndWait(variantId); }
    QCoro::Task<void> addFromLibraryAndWait(QString variantId);

Q_SIGNALS:
    void listsChanged();
    void stateChanged();

private:
    static QVariantList entries(const QList<RemoteTemplate>& templates);
    static std::optional<RemoteTemplate> find(const QList<RemoteTemplate>& templates, const QString& id);

    Actions m_actions;
    QList<RemoteTemplate> m_assigned;
    QList<RemoteTemplate> m_own;
    bool m_squareOnly = false;
    bool m_pickerOpen = false;
    bool m_busy = false;
    std::optional<QString> m_error;
};
