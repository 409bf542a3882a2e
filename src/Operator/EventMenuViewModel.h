#pragma once

#include "Model/BoothEvent.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class EventMenuGroupListModel;
class EventStore;
Q_MOC_INCLUDE("Operator/EventMenuGroupListModel.h")
Q_MOC_INCLUDE("Service/EventStore.h")

// The event menu: the event's name with "Launch Event", the welcome screen
// preview card and the settings categories in their group cards. It shows
// the record as it was when the menu was built (setting the store and the
// id takes a copy; a new record's values when there is none) and changes
// nothing: a chosen category and "Launch Event" go to the opener.
//
// Preview colours are the record's hex texts as colorFromHex reads them
// (anything but six hex digits draws white); the title is the system face
// at 22 bold in the design of the record's title font.
//
// The group cards sit in adaptive columns: as many columns of at least 220
// as fit with 20 between them (at least one), each as wide as the share of
// the width and at most 320, leading-aligned. GUI thread.
class EventMenuViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY eventChanged)
    Q_PROPERTY(QString eventID READ eventIDText WRITE setEventIDText NOTIFY eventChanged)
    Q_PROPERTY(QString name READ name NOTIFY eventChanged)
    Q_PROPERTY(QString startTitle READ startTitle NOTIFY eventChanged)
    Q_PROPERTY(QString startSubtitle READ startSubtitle NOTIFY eventChanged)
    Q_PROPERTY(QColor backgroundStartColor READ backgroundStartColor NOTIFY eventChanged)
    Q_PROPERTY(QColor backgroundEndColor READ backgroundEndColor NOTIFY eventChanged)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY eventChanged)
    Q_PROPERTY(QColor subtitleColor READ subtitleColor NOTIFY eventChanged)
    Q_PROPERTY(QFont titleFont READ titleFont NOTIFY eventChanged)
    Q_PROPERTY(EventMenuGroupListModel* groups READ groups CONSTANT)
    Q_PROPERTY(int welcomeScreenSection READ welcomeScreenSection CONSTANT)
public:
    explicit EventMenuViewModel(QObject* parent = nullptr);
    EventMenuViewModel(const BoothEvent& event, QObject* parent = nullptr);

    EventStore* store() const { return m_store; }
    void setStore(EventStore* store);
    QString eventIDText() const;
    void setEventIDText(const QString& text);

    const BoothEvent& event() const { return m_event; }
    void setEvent(const BoothEvent& event);
    QString name() const { return m_event.name; }
    QString startTitle() const { return m_event.startTitle; }
    QString startSubtitle() const { return m_event.startSubtitle; }
    QColor backgroundStartColor() const;
    QColor backgroundEndColor() const;
    QColor titleColor() const;
    QColor subtitleColor() const;
    QFont titleFont() const;

    EventMenuGroupListModel* groups() const { return m_groups; }
    static int welcomeScreenSection() { return 0; }

    Q_INVOKABLE void selectCategory(int section);
    Q_INVOKABLE void launch() { Q_EMIT launchRequested(); }

    Q_INVOKABLE static int columnCount(double width);
    Q_INVOKABLE static double columnWidth(double width);
    static constexpr double columnMinimum = 220;
    static constexpr double columnMaximum = 320;
    static constexpr double columnSpacing = 20;

Q_SIGNALS:
    void eventChanged();
    // The section's index in the settings sections' order.
    void categorySelected(int section);
    void launchRequested();

private:
    void takeStoredRecord();

    EventStore* m_store = nullptr;
    QUuid m_eventID;
    BoothEvent m_event;
    EventMenuGroupListModel* m_groups;
};
