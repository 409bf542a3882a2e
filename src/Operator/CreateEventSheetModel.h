#pragma once

#include "Model/BoothEvent.h"
#include "Operator/EventSheetForm.h"

#include <QByteArray>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class EventListModel;
class EventStore;
namespace QCoro {
template <typename T> class Task;
}

// The new-event sheet: the shared form plus a cover picture, an event whose
// settings the new one copies, and the view shown after a creation the
// service (or the cover upload) has something to say about.
//
// create() sends the trimmed name, the combined date (left out without a
// day), the booth type and the copied event's service id (left out without
// one) through the event store, which syncs before it returns; then the
// picked cover goes up. Without anything to say the sheet asks to close();
// with a warning it shows "Event created" and the message until "Continue".
// A failure keeps every entry and shows its text. The creation never stops
// half way: the model may go meanwhile, the event is still created and its
// cover uploaded. GUI thread only.
class CreateEventSheetModel : public EventSheetForm {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Service/EventStore.h")
    Q_MOC_INCLUDE("Service/EventListModel.h")
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    // The store's events, offered by "Copy settings" in the store's order.
    Q_PROPERTY(EventListModel* copyList READ copyList NOTIFY storeChanged)
    Q_PROPERTY(bool copyEnabled READ copyEnabled NOTIFY copyChanged)
    Q_PROPERTY(bool copyMenuOpen READ copyMenuOpen WRITE setCopyMenuOpen NOTIFY copyChanged)
    Q_PROPERTY(bool copyChosen READ copyChosen NOTIFY copyChanged)
    Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY copyChanged)
    Q_PROPERTY(bool coverSelected READ coverSelected NOTIFY coverChanged)
    Q_PROPERTY(QString coverLabel READ coverLabel NOTIFY coverChanged)
    Q_PROPERTY(QString coverIcon READ coverIcon NOTIFY coverChanged)
    Q_PROPERTY(QString createTitle READ createTitle NOTIFY savingChanged)
    Q_PROPERTY(bool createEnabled READ createEnabled NOTIFY createEnabledChanged)
    Q_PROPERTY(bool created READ created NOTIFY createdChanged)
    Q_PROPERTY(QString createdMessage READ createdMessage NOTIFY createdChanged)

public:
    static constexpr double copyRowHeight = 34;

    explicit CreateEventSheetModel(QObject* parent = nullptr);
    ~CreateEventSheetModel() override;

    EventStore* store() const;
    void setStore(EventStore* store);
    EventListModel* copyList() const;

    bool copyEnabled() const;
    bool copyMenuOpen() const { return m_copyMenuOpen; }
    void setCopyMenuOpen(bool open);
    const std::optional<BoothEvent>& copyFrom() const { return m_copyFrom; }
    bool copyChosen() const { return m_copyFrom.has_value(); }
    QString copyLabel() const;
    const std::optional<QByteArray>& coverData() const { return m_coverData; }
    bool coverSelected() const { return m_coverData.has_value(); }
    QString coverLabel() const;
    QString coverIcon() const;
    QString createTitle() const;
    bool createEnabled() const { return nameReady() && !isSaving(); }
    bool created() const { return m_createdMessage.has_value(); }
    QString createdMessage() const { return m_createdMessage.value_or(QString()); }

    // Events without a service id cannot be copied from (the service would
    // have nothing to copy): their rows are drawn dimmed and do nothing.
    Q_INVOKABLE bool canCopyFrom(const QString& eventId) const;
    // The copy list's height: every row, but no more than `available`
    // (then it scrolls), and at least one row.
    Q_INVOKABLE static double copyListHeight(int rows, double available);

    Q_INVOKABLE void toggleCopyMenu();
    Q_INVOKABLE void chooseCopy(const QString& eventId);
    Q_INVOKABLE void clearCopy();
    // A picked file's bytes (an ArrayBuffer from QML); replaces an earlier pick.
    Q_INVOKABLE void pickCover(const QByteArray& data) { setCoverData(data); }
    void setCoverData(const QByteArray& data);
    Q_INVOKABLE void create();
    QCoro::Task<void> createNow();

    // Shown in the created view when the picture did not reach the service.
    static QString coverFailedText();

Q_SIGNALS:
    void storeChanged();
    void copyChanged();
    void coverChanged();
    void createEnabledChanged();
    void createdChanged();
    // Asks the presenter to dismiss the sheet.
    void close();

private:
    friend struct CreateEventSheetModelTestAccess;

    QPointer<EventStore> m_store;
    bool m_copyMenuOpen = false;
    std::optional<BoothEvent> m_copyFrom;
    std::optional<QByteArray> m_coverData;
    std::optional<QString> m_createdMessage;
};
