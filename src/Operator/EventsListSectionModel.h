#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class EventsListModel;
Q_MOC_INCLUDE("Operator/EventsListModel.h")

// One section of the events list asks before a card's "Delete event": the
// deletion can't be undone. `askToDelete` opens the confirmation for that
// event; "Delete" deletes exactly the event asked about, through the list
// model; "Cancel" (or closing the dialog) deletes nothing. GUI thread only.
class EventsListSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventsListModel* listModel READ listModel WRITE setListModel NOTIFY listModelChanged)
    // The confirmation shows while an event waits for the answer.
    Q_PROPERTY(bool confirmShown READ confirmShown NOTIFY pendingDeletionChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY pendingDeletionChanged)

public:
    explicit EventsListSectionModel(QObject* parent = nullptr);
    ~EventsListSectionModel() override;

    EventsListModel* listModel() const { return m_listModel; }
    void setListModel(EventsListModel* model);
    bool confirmShown() const { return !m_pendingId.isEmpty(); }
    const QString& confirmMessage() const { return m_message; }

    Q_INVOKABLE void askToDelete(const QString& eventId, const QString& name);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();

Q_SIGNALS:
    void listModelChanged();
    void pendingDeletionChanged();

private:
    QPointer<EventsListModel> m_listModel;
    QString m_pendingId;
    QString m_message;
};
