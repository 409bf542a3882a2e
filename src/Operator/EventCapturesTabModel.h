#pragma once

#include "Model/BoothEvent.h"
#include "Model/EventMedia.h"
#include "Operator/CaptureTileListModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>
#include <vector>

class EventStore;
class NetworkStatus;
class UploadQueue;
namespace QCoro {
template <typename T> class Task;
}

// What tests replace; the defaults are the production values.
struct EventCapturesTabTiming {
    // How long a preview may load before its note says it is slow.
    std::chrono::milliseconds slowPreview{8000};
};

// The dashboard's Captures tab: the event's captures as the service lists
// them (or, when that fails, the event's captures still in the upload
// queue), narrowed by type and ordered by date into `filtered`, with
// selection, the three deletions and their alerts, the filter panel, the
// offline banner and the preview sheet's state.
//
// `filtered` is recomputed only when the captures, the sort or the chosen
// types change, reading each capture's date once. Deletions take the
// captures off the list at once; a deletion the service does not carry out
// (any failure but its 404, or no device token) puts them back where they
// were and says so in `deleteError`.
//
// From QML: `app` (a ShellHost) and `eventId` open it once complete, and
// the first load starts. From C++: open(store, event), then load().
// GUI thread only; tasks hold the model weakly.
class EventCapturesTabModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY openedChanged)
    Q_PROPERTY(QString eventId READ eventId WRITE setEventId NOTIFY openedChanged)
    Q_PROPERTY(QObject* leadingAccessory READ leadingAccessory WRITE setLeadingAccessory NOTIFY openedChanged)
    Q_PROPERTY(QString boothType READ boothType NOTIFY openedChanged)

    Q_PROPERTY(int mediaCount READ mediaCount NOTIFY mediaChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString loadError READ loadErrorText NOTIFY loadingChanged)
    Q_PROPERTY(QString deleteError READ deleteError NOTIFY deleteErrorChanged)
    Q_PROPERTY(bool filterOpen READ filterOpen WRITE setFilterOpen NOTIFY filterChanged)
    Q_PROPERTY(QString sortName READ sortName NOTIFY filterChanged)
    Q_PROPERTY(QStringList selectedTypes READ selectedTypeList NOTIFY filterChanged)
    Q_PROPERTY(CaptureTileListModel* filtered READ filteredModel CONSTANT)
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY onlineChanged)
    Q_PROPERTY(QString offlineBannerText READ offlineBannerTextValue CONSTANT)
    Q_PROPERTY(bool isSelecting READ isSelecting NOTIFY selectionChanged)
    Q_PROPERTY(QStringList selectedIDs READ selectedIDList NOTIFY selectionChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY selectionChanged)
    Q_PROPERTY(bool deleteSelectedConfirm READ deleteSelectedConfirm NOTIFY alertsChanged)
    Q_PROPERTY(bool deleteAllConfirm READ deleteAllConfirm NOTIFY alertsChanged)
    Q_PROPERTY(bool deleteConfirmShown READ deleteConfirmShown NOTIFY alertsChanged)

    // What the screen draws.
    Q_PROPERTY(QString content READ content NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY toolbarChanged)
    Q_PROPERTY(bool selectEnabled READ selectEnabled NOTIFY toolbarChanged)
    Q_PROPERTY(bool filterButtonShown READ filterButtonShown NOTIFY toolbarChanged)
    Q_PROPERTY(bool filterPanelShown READ filterPanelShown NOTIFY toolbarChanged)
    Q_PROPERTY(bool moreMenuEnabled READ moreMenuEnabled NOTIFY toolbarChanged)
    Q_PROPERTY(bool deleteAllShown READ isOnline NOTIFY onlineChanged)
    Q_PROPERTY(QString selectAllTitle READ selectAllTitle NOTIFY toolbarChanged)
    Q_PROPERTY(QString deletePillTitle READ deletePillTitle NOTIFY toolbarChanged)
    Q_PROPERTY(bool deletePillShown READ isOnline NOTIFY onlineChanged)
    Q_PROPERTY(bool deletePillEnabled READ deletePillEnabled NOTIFY toolbarChanged)
    Q_PROPERTY(QVariantList typeRows READ typeRows NOTIFY toolbarChanged)
    Q_PROPERTY(QString deleteSelectedTitle READ deleteSelectedTitle NOTIFY toolbarChanged)
    Q_PROPERTY(QString deleteAllTitle READ deleteAllTitle NOTIFY toolbarChanged)

    // The preview sheet.
    Q_PROPERTY(bool previewShown READ previewShown NOTIFY previewChanged)
    Q_PROPERTY(QString previewID READ previewID NOTIFY previewChanged)
    Q_PROPERTY(QString previewKind READ previewKind NOTIFY previewChanged)
    Q_PROPERTY(QUrl previewMediaURL READ previewMediaURL NOTIFY previewChanged)
    Q_PROPERTY(QUrl previewStillURL READ previewStillURL NOTIFY previewChanged)
    Q_PROPERTY(QUrl previewCoverImageURL READ previewCoverImageURL NOTIFY previewChanged)
    Q_PROPERTY(QUrl previewCoverVideoURL READ previewCoverVideoURL NOTIFY previewChanged)
    Q_PROPERTY(QString previewReadyID READ previewReadyIDText NOTIFY previewStateChanged)
    Q_PROPERTY(double previewVideoAspect READ previewVideoAspectValue NOTIFY previewStateChanged)
    Q_PROPERTY(bool previewSlow READ previewSlow NOTIFY previewStateChanged)
    Q_PROPERTY(bool previewCoverShown READ previewCoverShown NOTIFY previewStateChanged)
    Q_PROPERTY(QString previewLoadingText READ previewLoadingText NOTIFY previewStateChanged)
    Q_PROPERTY(bool previewDownloadShown READ previewDownloadShown NOTIFY previewChanged)
    Q_PROPERTY(bool previewIsLocalFile READ previewIsLocalFile NOTIFY previewChanged)

public:
    enum class Sort { newest, oldest };
    Q_ENUM(Sort)

    // The capture type keys, in the filter panel's order.
    static const QStringList& typeKeys();
    // "photo_collage" counts as "photo"; other unknown types match no key.
    static QString typeKey(const QString& mediaType);
    // The grid's columns for a width: ⌊(w − 56) / 208⌋ when at least 4, else 3.
    Q_INVOKABLE static int columnCount(double width);
    // The preview sheet: at least 720 × 640, ideally 900 × 760, never more
    // than the window.
    Q_INVOKABLE static QSizeF previewSheetSize(double windowWidth, double windowHeight);
    // `media` narrowed to `types` (all when empty) and stably sorted by date.
    static QList<EventMedia> filter(const QList<EventMedia>& media, Sort sort, const QSet<QString>& types);
    // Each capture's date (ms since the epoch), read once.
    static std::vector<qint64> dateKeys(const QList<EventMedia>& media);
    // The same, with the dates already read (`keys` parallel to `media`).
    static QList<EventMedia> filter(const QList<EventMedia>& media, const std::vector<qint64>& keys, Sort sort,
                                    const QSet<QString>& types);

    explicit EventCapturesTabModel(QObject* parent = nullptr);
    explicit EventCapturesTabModel(EventCapturesTabTiming timing, QObject* parent = nullptr);
    ~EventCapturesTabModel() override;

    void classBegin() override {}
    void componentComplete() override;

    // `queue` and `network` null mean the shared ones.
    void open(EventStore* store, const BoothEvent& event, UploadQueue* queue = nullptr,
              NetworkStatus* network = nullptr);

    QObject* app() const { return m_app; }
    void setApp(QObject* app);
    const QString& eventId() const { return m_eventId; }
    void setEventId(const QString& id);
    QObject* leadingAccessory() const { return m_leadingAccessory; }
    void setLeadingAccessory(QObject* accessory);
    QString boothType() const { return m_event.boothType; }
    const BoothEvent& event() const { return m_event; }

    QCoro::Task<void> load();
    // The end of a load: the service's list, or on its failure (described
    // by `failure`) the event's captures still in the upload queue, else
    // the failure's text.
    void applyLoad(const std::optional<QList<EventMedia>>& answer, const QString& failure);

    const QList<EventMedia>& media() const { return m_media; }
    int mediaCount() const { return int(m_media.size()); }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    QString loadErrorText() const { return m_loadError.value_or(QString()); }
    const QString& deleteError() const { return m_deleteError; }
    bool filterOpen() const { return m_filterOpen; }
    void setFilterOpen(bool open);
    Sort sort() const { return m_sort; }
    void setSort(Sort sort);
    // "newest" or "oldest", for the filter panel.
    QString sortName() const { return m_sort == Sort::newest ? QStringLiteral("newest") : QStringLiteral("oldest"); }
    Q_INVOKABLE void chooseSort(const QString& name);
    const QSet<QString>& selectedTypes() const { return m_selectedTypes; }
    QStringList selectedTypeList() const;
    const QList<EventMedia>& filtered() const { return m_filtered->captures(); }
    CaptureTileListModel* filteredModel() const { return m_filtered; }
    bool isOnline() const;
    bool isSelecting() const { return m_isSelecting; }
    const QSet<QString>& selectedIDs() const { return m_selectedIDs; }
    QStringList selectedIDList() const;
    bool isDeleting() const { return m_deletionsRunning > 0; }
    bool deleteSelectedConfirm() const { return m_deleteSelectedConfirm; }
    bool deleteAllConfirm() const { return m_deleteAllConfirm; }
    const std::optional<EventMedia>& deleteConfirmTarget() const { return m_deleteConfirmTarget; }
    bool deleteConfirmShown() const { return m_deleteConfirmTarget.has_value(); }

    // "spinner", "grid" or "empty".
    QString content() const;
    QString title() const;
    bool selectEnabled() const { return !m_media.isEmpty(); }
    bool filterButtonShown() const;
    bool filterPanelShown() const { return m_filterOpen && filterButtonShown(); }
    bool moreMenuEnabled() const { return !m_media.isEmpty(); }
    QString selectAllTitle() const;
    QString deletePillTitle() const;
    bool deletePillEnabled() const { return !m_selectedIDs.isEmpty() && !isDeleting(); }
    // {key, label, count, chosen} per type key: counts over every loaded capture.
    QVariantList typeRows() const;
    QString deleteSelectedTitle() const;
    QString deleteAllTitle() const;

    // Toolbar and filter panel.
    Q_INVOKABLE void startSelecting();
    Q_INVOKABLE void cancelSelecting();
    Q_INVOKABLE void toggleFilter() { setFilterOpen(!m_filterOpen); }
    Q_INVOKABLE void apply() { setFilterOpen(false); }
    Q_INVOKABLE void toggleType(const QString& key);
    Q_INVOKABLE void toggleSelected(const QString& id);
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void requestDeleteSelected();
    Q_INVOKABLE void requestDeleteAll();
    Q_INVOKABLE void confirmDeleteSelected();
    Q_INVOKABLE void confirmDeleteAll();
    Q_INVOKABLE void dismissDeleteSelected();
    Q_INVOKABLE void dismissDeleteAll();

    // The three deletions.
    void deleteCapture(const EventMedia& media);  // the Part's delete(_:)
    void deleteMediaIDs(const QStringList& ids);

    // Tiles and the preview.
    Q_INVOKABLE void tileTapped(int row);
    const std::optional<EventMedia>& preview() const { return m_preview; }
    void setPreview(const std::optional<EventMedia>& media);
    Q_INVOKABLE void closePreview() { setPreview(std::nullopt); }
    Q_INVOKABLE void requestDeletePreview();
    Q_INVOKABLE void confirmDeleteCapture();
    Q_INVOKABLE void dismissDeleteCapture();
    // The preview's GIF arrived, or its video can show.
    Q_INVOKABLE void previewReady(const QString& id);
    // The preview's video reported its width ÷ height.
    Q_INVOKABLE void previewAspect(const QString& id, double ratio);
    Q_INVOKABLE void openPreviewInBrowser();
    Q_INVOKABLE void copyPreviewLink();
    Q_INVOKABLE void showPreviewFile();

    bool previewShown() const { return m_preview.has_value(); }
    QString previewID() const { return m_preview ? m_preview->id : QString(); }
    // "gif", "video" or "still".
    QString previewKind() const;
    QUrl previewMediaURL() const;
    QUrl previewStillURL() const;
    QUrl previewCoverImageURL() const;
    QUrl previewCoverVideoURL() const;
    const std::optional<QString>& previewReadyID() const { return m_previewReadyID; }
    QString previewReadyIDText() const { return m_previewReadyID.value_or(QString()); }
    const std::optional<double>& previewVideoAspect() const { return m_previewVideoAspect; }
    double previewVideoAspectValue() const { return m_previewVideoAspect.value_or(1.0); }
    bool previewSlow() const { return m_previewSlow; }
    bool previewCoverShown() const;
    QString previewLoadingText() const;
    bool previewDownloadShown() const;
    bool previewIsLocalFile() const;

    static QString offlineBannerText();
    QString offlineBannerTextValue() const { return offlineBannerText(); }

Q_SIGNALS:
    void openedChanged();
    void mediaChanged();
    void loadingChanged();
    void deleteErrorChanged();
    void filterChanged();
    void onlineChanged();
    void selectionChanged();
    void alertsChanged();
    void contentChanged();
    void toolbarChanged();
    void previewChanged();
    void previewStateChanged();

private:
    void openFromApp();
    void setMedia(const QList<EventMedia>& media);
    void recomputeFiltered();
    void setSelectedIDs(const QSet<QString>& ids);
    void setIsSelecting(bool selecting);
    void setDeleteError(const QString& text);
    QCoro::Task<void> runDeletion(QString serverID, QList<EventMedia> before, QList<EventMedia> removed,
                                  std::optional<QString> singleID);
    QList<EventMedia> removeCaptures(const QSet<QString>& ids);
    void startSlowTimer();

    EventCapturesTabTiming m_timing;
    QPointer<QObject> m_app;
    QString m_eventId;
    QPointer<QObject> m_leadingAccessory;
    bool m_completed = false;
    bool m_opened = false;
    QPointer<EventStore> m_store;
    QPointer<UploadQueue> m_queue;
    QPointer<NetworkStatus> m_network;
    BoothEvent m_event;

    QList<EventMedia> m_media;
    std::vector<qint64> m_dateKeys;  // parallel to m_media
    bool m_isLoading = true;
    std::optional<QString> m_loadError;
    QString m_deleteError;
    bool m_filterOpen = false;
    Sort m_sort = Sort::newest;
    QSet<QString> m_selectedTypes;
    CaptureTileListModel* m_filtered;
    std::optional<EventMedia> m_preview;
    std::optional<QString> m_previewReadyID;
    std::optional<double> m_previewVideoAspect;
    bool m_previewSlow = false;
    QTimer m_slowTimer;
    std::optional<EventMedia> m_deleteConfirmTarget;
    bool m_isSelecting = false;
    QSet<QString> m_selectedIDs;
    int m_deletionsRunning = 0;
    bool m_deleteSelectedConfirm = false;
    bool m_deleteAllConfirm = false;
    quint64 m_loadSerial = 0;
};
