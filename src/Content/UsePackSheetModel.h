#pragma once

#include "Core/Published.h"
#include "Model/RemoteTemplatePack.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class EventStore;

// The use-pack sheet's state: which of the account's events takes the pack
// and, for a pack of two or more photo templates, which template; apply()
// asks the service to apply the pack and reports the template it made
// through applied(). The events offered are the store's events that have a
// service id that is not empty, in the store's order; one that goes from
// the store while chosen is no longer chosen. Closing the sheet does not
// stop an apply, which still reports its success. GUI thread only; the
// store is not owned.
class UsePackSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the pack screen's model")
    Q_MOC_INCLUDE("Service/EventStore.h")
    Q_PROPERTY(QString title READ title NOTIFY packChanged)
    // The event picker: "Choose an event" first, then the events' names.
    Q_PROPERTY(QStringList eventChoices READ eventChoices NOTIFY eventChoicesChanged)
    // The chosen row of eventChoices (0: none).
    Q_PROPERTY(int eventChoiceIndex READ eventChoiceIndex WRITE setEventChoiceIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool hasEligibleEvents READ hasEligibleEvents NOTIFY eventChoicesChanged)
    Q_PROPERTY(QStringList templateChoices READ templateChoices NOTIFY packChanged)
    Q_PROPERTY(int templateChoiceIndex READ templateChoiceIndex WRITE setTemplateChoiceIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool showsTemplatePicker READ showsTemplatePicker NOTIFY packChanged)
    Q_PROPERTY(bool canApply READ canApply NOTIFY canApplyChanged)
    // "Apply", "Adding…".
    Q_PROPERTY(QString applyText READ applyText NOTIFY isApplyingChanged)

public:
    VQ_PUBLISHED_CUSTOM(bool, isApplying, setIsApplying, false)
    // "" when there is no error line.
    VQ_PUBLISHED(QString, error, setError)

public:
    struct EventChoice {
        QString serverID;
        QString name;
        bool operator==(const EventChoice&) const = default;
    };

    explicit UsePackSheetModel(QObject* parent = nullptr);
    ~UsePackSheetModel() override;

    EventStore* store() const;
    void setStore(EventStore* store);
    const std::optional<RemoteTemplatePackDetail>& pack() const { return m_pack; }
    void setPack(std::optional<RemoteTemplatePackDetail> pack);

    const QList<EventChoice>& eligibleEvents() const { return m_events; }
    const QString& selectedEventID() const { return m_selectedEventID; }
    const QString& selectedTemplateID() const { return m_selectedTemplateID; }
    void selectEvent(const QString& serverID);
    void selectTemplate(const QString& templateID);

    QString title() const;
    QStringList eventChoices() const;
    int eventChoiceIndex() const;
    void setEventChoiceIndex(int index);
    bool hasEligibleEvents() const { return !m_events.isEmpty(); }
    QStringList templateChoices() const;
    int templateChoiceIndex() const;
    void setTemplateChoiceIndex(int index);
    bool showsTemplatePicker() const { return m_pack && m_pack->templates.size() >= 2; }
    bool canApply() const;
    QString applyText() const;

    // The sheet shows: the pack's first template is chosen when none is.
    Q_INVOKABLE void appeared();
    // Starts the apply (the chosen event, the chosen or first template).
    Q_INVOKABLE void apply() { applyPack(); }
    QCoro::Task<> applyPack();
    // Close and Cancel.
    Q_INVOKABLE void close() { Q_EMIT closeRequested(); }

Q_SIGNALS:
    void packChanged();
    void eventChoicesChanged();
    void selectionChanged();
    void canApplyChanged();
    void closeRequested();
    // The pack was applied; `templateId` is the template the service made.
    void applied(const QString& templateId);

private:
    void readEvents();

    QPointer<EventStore> m_store;
    QMetaObject::Connection m_eventsConnection;
    std::optional<RemoteTemplatePackDetail> m_pack;
    QList<EventChoice> m_events;
    QString m_selectedEventID;
    QString m_selectedTemplateID;
};
