#pragma once

#include "Model/BoothEvent.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class EventCardListModel;
class EventStore;

namespace QCoro {
template <typename T> class Task;
}

// The state and decisions of the events list: the store's events split into
// UPCOMING (dated from the start of today on, or undated; earliest first,
// undated last) and PAST (before today; latest first), both filtered by the
// search text and sorted stably; the empty and sync-error texts; the opened
// event and which page it shows; the card actions.
//
// The two lists are list models updated row by row. Sort keys (milliseconds
// since the epoch, undated = the far future) are computed once per change of
// the store's events; the start of today is taken anew at every recompute
// (QDate::startOfDay, so a day whose midnight is skipped still has one).
//
// Duplicate and delete need the event's service id (nothing happens without
// one), drop the call's failure and then sync. GUI thread only.
class EventsListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Service/EventStore.h")
    Q_MOC_INCLUDE("Operator/EventCardListModel.h")
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    // The id of the event to open at once ("" for none); read when the store
    // is set, so set it first.
    Q_PROPERTY(QString initialEvent READ initialEvent WRITE setInitialEvent NOTIFY initialEventChanged)
    Q_PROPERTY(EventCardListModel* upcoming READ upcoming CONSTANT)
    Q_PROPERTY(EventCardListModel* past READ past CONSTANT)
    Q_PROPERTY(int upcomingCount READ upcomingCount NOTIFY listsChanged)
    Q_PROPERTY(int pastCount READ pastCount NOTIFY listsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listsChanged)
    Q_PROPERTY(QString syncErrorText READ syncErrorText NOTIFY syncErrorTextChanged)
    Q_PROPERTY(bool showCreate READ showCreate WRITE setShowCreate NOTIFY showCreateChanged)
    Q_PROPERTY(QString editInfoEventId READ editInfoEventId NOTIFY editInfoEventIdChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(QString openEventId READ openEventId NOTIFY openEventChanged)
    Q_PROPERTY(QString openEventName READ openEventName NOTIFY openEventChanged)
    // The page of the opened event for views: "", "dashboard" or "chooseBoothType".
    Q_PROPERTY(QString openPageName READ openPageName NOTIFY openEventChanged)
    // The user default "compactHome": the compact home stands in for the list.
    Q_PROPERTY(bool compactHome READ compactHome CONSTANT)

public:
    enum class OpenPage { none, dashboard, chooseBoothType };
    Q_ENUM(OpenPage)

    static constexpr double wideHeaderMinimum = 1060;
    static constexpr double columnMinimum = 230;
    static constexpr double columnMaximum = 300;
    static constexpr double gridSpacing = 20;

    explicit EventsListModel(QObject* parent = nullptr);
    ~EventsListModel() override;

    EventStore* store() const;
    void setStore(EventStore* store);
    const QString& searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    const QString& initialEvent() const { return m_initialEvent; }
    void setInitialEvent(const QString& id);
    EventCardListModel* upcoming() const { return m_upcoming; }
    EventCardListModel* past() const { return m_past; }
    int upcomingCount() const { return int(m_upcomingEvents.size()); }
    int pastCount() const { return int(m_pastEvents.size()); }
    const QList<BoothEvent>& upcomingEvents() const { return m_upcomingEvents; }
    const QList<BoothEvent>& pastEvents() const { return m_pastEvents; }
    QString emptyText() const;
    QString syncErrorText() const;
    bool showCreate() const { return m_showCreate; }
    void setShowCreate(bool show);
    const QString& editInfoEventId() const { return m_editInfoEventId; }
    bool isRefreshing() const { return m_refreshing > 0; }
    QString openEventId() const;
    QString openEventName() const;
    OpenPage openPage() const;
    QString openPageName() const;
    // The opened event as the store holds it now (or the copy it was opened
    // with, once the store no longer has it).
    std::optional<BoothEvent> openEvent() const;

    // The sort key of each event: its date in ms since the epoch, undated
    // the far future.
    static QList<qint64> keyDates(const QList<BoothEvent>& events);
    // The start of the current local day, ms since the epoch.
    static qint64 startOfToday();
    // Indexes into the events of UPCOMING and PAST, filtered and sorted.
    struct Sections {
        QList<qsizetype> upcoming;
        QList<qsizetype> past;
    };
    static Sections sections(const QList<BoothEvent>& events, const QList<qint64>& keys, qint64 boundary,
                             const QString& searchQuery);
    // The search text as it filters: trimmed and lower case.
    static QString searchNeedle(const QString& searchQuery);

    // The header takes one row from this offered width on.
    Q_INVOKABLE static bool isWideHeader(double offeredWidth) { return offeredWidth >= wideHeaderMinimum; }
    // The grid's columns across `width`: as many as fit at 230, each then
    // widened to share the width, at most 300.
    Q_INVOKABLE static int columnCount(double width);
    Q_INVOKABLE static double columnWidth(double width);
    // The delete confirmation's message for an event's name.
    Q_INVOKABLE static QString deleteConfirmMessage(const QString& name) {
        return QStringLiteral("\"%1\" will be permanently deleted. This can't be undone.").arg(name);
    }
    // A card's date line ("" for none).
    Q_INVOKABLE static QString dateText(const QDateTime& date);

    // Works out both lists again (the store's events changed, the search
    // changed, or a redraw crossed midnight).
    Q_INVOKABLE void recompute();

    Q_INVOKABLE void open(const QString& eventId);
    // Opens the event, and with `start` asks its dashboard to start at once.
    Q_INVOKABLE void openDashboard(const QString& eventId, bool start);
    // Whether the dashboard just opened should start; asked once.
    Q_INVOKABLE bool takeStartOnOpen();
    bool compactHome() const { return m_compactHome; }
    Q_INVOKABLE void closeEvent();
    Q_INVOKABLE void duplicate(const QString& eventId);
    Q_INVOKABLE void deleteEvent(const QString& eventId);
    // Pull-down and Ctrl+R: a sync, with isRefreshing set until it has ended.
    Q_INVOKABLE void refresh();

    // The event whose information sheet is shown ("" for none).
    Q_INVOKABLE void editInfo(const QString& eventId);
    Q_INVOKABLE void closeEditInfo() { editInfo(QString()); }

    // The awaitable forms of the actions above (tests await them).
    QCoro::Task<void> duplicateAndSync(BoothEvent event);
    QCoro::Task<void> deleteAndSync(BoothEvent event);
    QCoro::Task<void> refreshAndWait();

Q_SIGNALS:
    void storeChanged();
    void searchQueryChanged();
    void initialEventChanged();
    void listsChanged();
    void syncErrorTextChanged();
    void showCreateChanged();
    void editInfoEventIdChanged();
    void isRefreshingChanged();
    void openEventChanged();

private:
    void storeEventsChanged();
    std::optional<BoothEvent> eventById(const QString& eventId) const;

    QPointer<EventStore> m_store;
    QString m_searchQuery;
    QString m_initialEvent;
    EventCardListModel* m_upcoming;
    EventCardListModel* m_past;
    QList<qint64> m_keys;   // per store event, in store order
    QList<BoothEvent> m_upcomingEvents;
    QList<BoothEvent> m_pastEvents;
    std::optional<BoothEvent> m_openEvent;
    OpenPage m_openPage = OpenPage::none;
    bool m_showCreate = false;
    QString m_editInfoEventId;
    int m_refreshing = 0;
    bool m_compactHome = false;
    bool m_startOnOpen = false;
};
