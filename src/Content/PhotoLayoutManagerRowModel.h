#pragma once

#include "Content/LibraryPickerSheetModel.h"
#include "Content/PhotoLayoutCardListModel.h"
#include "Model/RemoteTemplate.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ContentStore;

// The photo-layout row, for PhotoLayoutManagerRow: the event's assigned
// print templates as cards (`cards`: no overlay type; square ones only with
// `squareOnly`; the others stay assigned without a card), the "New layout"
// menu and the layout picker (LibraryPickerSheetModel, kind layout: the
// account's layouts grouped by LibraryEntries::ownLayouts, the layout
// library, every assigned id marked). The screen owns both lists and the
// choice; the row calls its callbacks:
// - remove(id): `onRemove` with that assigned template, at once;
// - pickOwn(id) (the picker's own pick): `onPickOwn` with that own
//   template when there is one; the picker closes either way;
// - addFromLibrary(variantId): `busy` from the start (picks meanwhile are
//   ignored) until `onAddFromLibrary` ends; the picker closes when it
//   returns; "Couldn't add this layout. Try again." when it throws, which
//   only "Choose a template" clears;
// - edit(id) / createNew(): `onEdit` / `onCreateNew` when given.
// An add still running when the row goes writes nothing.
//
// Main thread only.
class PhotoLayoutManagerRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a screen's model")
    Q_PROPERTY(PhotoLayoutCardListModel* cards READ cardModel CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY listsChanged)
    Q_PROPERTY(bool showsHint READ showsHint NOTIFY listsChanged)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(bool squareOnly READ squareOnly NOTIFY listsChanged)
    Q_PROPERTY(bool pickerOpen READ pickerOpen WRITE setPickerOpen NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(bool canEdit READ canEdit CONSTANT)
    Q_PROPERTY(bool canCreate READ canCreate CONSTANT)
    Q_PROPERTY(LibraryPickerSheetModel* picker READ picker CONSTANT)

public:
    struct Actions {
        std::function<void(const RemoteTemplate&)> onRemove;
        std::function<void(const RemoteTemplate&)> onPickOwn;
        std::function<QCoro::Task<void>(QString variantId)> onAddFromLibrary;
        std::function<void(const RemoteTemplate&)> onEdit;
        std::function<void()> onCreateNew;
        // The content store at the time of a load; unset or null: the shared one.
        std::function<ContentStore*()> contentStore;
    };

    explicit PhotoLayoutManagerRowModel(Actions actions, QObject* parent = nullptr);

    static QString addFailureText();

    const QList<RemoteTemplate>& assigned() const { return m_assigned; }
    const QList<RemoteTemplate>& own() const { return m_own; }
    bool squareOnly() const { return m_squareOnly; }
    void setLists(QList<RemoteTemplate> assigned, QList<RemoteTemplate> own, bool squareOnly);

    // The assigned templates that get a card, in order.
    QList<RemoteTemplate> shownCards() const;
    PhotoLayoutCardListModel* cardModel() const { return m_cards; }
    bool isEmpty() const { return shownCards().isEmpty(); }
    bool showsHint() const { return shownCards().size() >= 2; }
    static QString hint();
    bool pickerOpen() const { return m_pickerOpen; }
    void setPickerOpen(bool open);
    bool busy() const { return m_busy; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    bool canEdit() const { return bool(m_actions.onEdit); }
    bool canCreate() const { return bool(m_actions.onCreateNew); }
    LibraryPickerSheetModel* picker() const { return m_picker; }

    // "Choose a template": the error goes, the picker opens.
    Q_INVOKABLE void chooseTemplate();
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
    static std::optional<RemoteTemplate> find(const QList<RemoteTemplate>& templates, const QString& id);
    void setBusy(bool busy);
    void setError(std::optional<QString> error);
    ContentStore* contentStore() const;

    Actions m_actions;
    PhotoLayoutCardListModel* m_cards = nullptr;
    LibraryPickerSheetModel* m_picker = nullptr;
    QList<RemoteTemplate> m_assigned;
    QList<RemoteTemplate> m_own;
    bool m_squareOnly = false;
    bool m_pickerOpen = false;
    bool m_busy = false;
    std::optional<QString> m_error;
};
