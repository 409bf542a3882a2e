#pragma once

#include "Model/EventMedia.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class APIClient;
class BoothSettings;
class GalleryTileListModel;
class MediaPreviewOverlayModel;
class QTimer;
class TaskCancellation;
class UploadQueue;
Q_MOC_INCLUDE("Model/BoothSettings.h")
Q_MOC_INCLUDE("Gallery/GalleryTileListModel.h")
Q_MOC_INCLUDE("Gallery/MediaPreviewOverlayModel.h")

namespace QCoro {
template <typename T> class Task;
}

// What the gallery works with (tests replace them).
struct DeviceGalleryDependencies {
    using TokenSource = std::function<std::optional<QString>()>;
    using Clock = std::function<QDateTime()>;
    // Answers one list request (path, bearer token) with the listed media;
    // empty: the service through `client`.
    using ListSource = std::function<QCoro::Task<QList<EventMedia>>(QString path, QString token)>;
    APIClient* client = nullptr;             // null: APIClient::shared()
    ListSource listSource;
    UploadQueue* uploadQueue = nullptr;      // null: UploadQueue::shared()
    TokenSource deviceToken;                 // empty: the keychain's device token
    Clock now;                               // empty: the system clock
    // The station's idle check: how often, and how long without a touch
    // before the attract screen comes up (strictly longer).
    std::chrono::milliseconds idleTick{1000};
    std::chrono::milliseconds idleLimit{30000};
    // The station's silent list refresh.
    std::chrono::milliseconds refreshInterval{8000};
};

// The gallery of one event's captures, in one of two modes fixed when it is
// shown: the operator's gallery on the booth (stationMode false) and a
// sharing station's main screen (stationMode true). It holds the screen's
// state: the merged and ordered media list, the loading state and message,
// the selected capture, the station's layers (passcode prompt, admin menu,
// settings sheet, attract screen) and the last touch; and it decides what
// DeviceGalleryView shows: which captures and in what order, the header,
// the background, the grid's measures and the exit road.
//
// The list is the service's list of the event's media (with the station code
// on a station, else the device token) merged with this device's captures
// still in the upload queue. It is loaded once when the screen appears; a
// station refreshes it silently every 8 s and shows its attract screen after
// 30 s without a touch.
//
// GUI thread only. Tasks hold the model weakly and end when it goes.
class DeviceGalleryViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothSettings* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(bool stationMode READ stationMode WRITE setStationMode NOTIFY modeChanged)
    // The station code; empty for none.
    Q_PROPERTY(QString stationCode READ stationCodeText WRITE setStationCodeText NOTIFY modeChanged)
    Q_PROPERTY(bool hasStationCode READ hasStationCode NOTIFY modeChanged)

    Q_PROPERTY(bool isLoading READ isLoading NOTIFY listChanged)
    Q_PROPERTY(QString loadError READ loadErrorText NOTIFY listChanged)
    Q_PROPERTY(QString contentState READ contentState NOTIFY contentStateChanged)
    Q_PROPERTY(GalleryTileListModel* tiles READ tiles CONSTANT)
    Q_PROPERTY(QList<QUrl> attractPhotos READ attractPhotos NOTIFY listChanged)

    Q_PROPERTY(bool showExitPrompt READ showExitPrompt NOTIFY layersChanged)
    Q_PROPERTY(bool showStationMenu READ showStationMenu NOTIFY layersChanged)
    Q_PROPERTY(bool showStationSettings READ showStationSettings NOTIFY layersChanged)
    Q_PROPERTY(bool showAttract READ showAttract NOTIFY layersChanged)
    Q_PROPERTY(bool showsPrinterBanner READ showsPrinterBanner NOTIFY layersChanged)
    Q_PROPERTY(bool showsExitCorner READ showsExitCorner NOTIFY layersChanged)
    Q_PROPERTY(MediaPreviewOverlayModel* preview READ preview NOTIFY selectionChanged)

    Q_PROPERTY(QFont titleFont READ titleFont NOTIFY headerChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY headerChanged)
    Q_PROPERTY(bool showsHeaderTitle READ showsHeaderTitle NOTIFY headerChanged)
    Q_PROPERTY(bool showsHeaderLogo READ showsHeaderLogo NOTIFY headerChanged)
    Q_PROPERTY(QUrl headerLogoURL READ headerLogoURL NOTIFY headerChanged)
    Q_PROPERTY(double headerLogoHeight READ headerLogoHeight NOTIFY headerChanged)
    Q_PROPERTY(QColor headerTitleColor READ headerTitleColor NOTIFY headerChanged)
    Q_PROPERTY(QUrl attractLogoURL READ attractLogoURL NOTIFY headerChanged)
    Q_PROPERTY(QUrl backgroundURL READ backgroundURL NOTIFY headerChanged)
    Q_PROPERTY(double backgroundDim READ backgroundDim NOTIFY headerChanged)

    Q_PROPERTY(double gridPadding READ gridPadding NOTIFY modeChanged)
    Q_PROPERTY(double gridGap READ gridGap NOTIFY modeChanged)
    Q_PROPERTY(double minimumColumnWidth READ minimumColumnWidth NOTIFY modeChanged)

public:
    using Dependencies = DeviceGalleryDependencies;

    // The service's answer to the list request.
    struct MediaListResponse {
        QList<EventMedia> media;
        static MediaListResponse fromJson(const QJsonObject& object);   // throws DecodingError
    };

    explicit DeviceGalleryViewModel(QObject* parent = nullptr);
    DeviceGalleryViewModel(BoothSettings* settings, bool stationMode, std::optional<QString> stationCode,
                           Dependencies dependencies, QObject* parent = nullptr);
    ~DeviceGalleryViewModel() override;

    BoothSettings* settings() const { return m_settings; }
    void setSettings(BoothSettings* settings);
    bool stationMode() const { return m_stationMode; }
    void setStationMode(bool station);
    const std::optional<QString>& stationCode() const { return m_stationCode; }
    QString stationCodeText() const { return m_stationCode.value_or(QString()); }
    void setStationCodeText(const QString& code);
    bool hasStationCode() const { return m_stationCode.has_value(); }

    // --- The list
    const QList<EventMedia>& allItems() const { return m_allItems; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    QString loadErrorText() const { return m_loadError.value_or(QString()); }
    // The captures the grid shows, in order.
    QList<EventMedia> items() const;
    // Whether the station shows a capture of this kind; always on the operator's gallery.
    bool kindAllowed(const EventMedia& item) const;
    // The photos of the attract screen.
    QList<QUrl> attractPhotos() const;
    GalleryTileListModel* tiles() const { return m_tiles; }
    // "attract", "loading", "error", "empty" or "grid": what fills the area under the header.
    QString contentState() const;

    // Starts the screen's tasks (once): the first load, the title font, and
    // on a station the refresh loop, the idle watcher and the printer monitor.
    Q_INVOKABLE void appear();
    // Stops them; the state stays until the model goes.
    Q_INVOKABLE void disappear();

    QCoro::Task<void> load();
    QCoro::Task<void> refresh();
    // `remote` followed by this device's queued captures of `eventID` that
    // the service does not list, newest first (a stable sort). A list handed
    // over (moved) has its entries moved rather than copied.
    QList<EventMedia> mergedWithLocal(QList<EventMedia> remote, const QString& eventID) const;
    // The gallery's order: newest first, equal dates in list order.
    static void sortNewestFirst(QList<EventMedia>& items);
    // `listed` followed by `local`, in the gallery's order.
    static QList<EventMedia> newestFirst(QList<EventMedia> listed, QList<EventMedia> local);
    // Whether two lists hold the same ids in the same order (a refresh
    // replaces the list only when they do not).
    static bool sameIds(const QList<EventMedia>& a, const QList<EventMedia>& b);

    static QString notConnectedText();
    static QString noTokenText();
    static QString loadFailedText();

    // --- Layers and the exit road
    bool showExitPrompt() const { return m_showExitPrompt; }
    bool showStationMenu() const { return m_showStationMenu; }
    bool showStationSettings() const { return m_showStationSettings && m_stationCode.has_value(); }
    bool showAttract() const { return m_showAttract; }
    bool showsPrinterBanner() const;
    bool showsExitCorner() const { return m_stationMode && !m_showAttract; }
    const std::optional<EventMedia>& selected() const { return m_selected; }
    MediaPreviewOverlayModel* preview() const { return m_preview; }
    const QDateTime& lastTouch() const { return m_lastTouch; }

    // A touch on the page (not on the layers above it).
    Q_INVOKABLE void touch();
    // The tile at `row` of `tiles` was tapped.
    Q_INVOKABLE void selectTile(int row);
    Q_INVOKABLE void closePreview();
    // Double tap in the exit corner, or the long press on the station header.
    Q_INVOKABLE void openExitPrompt();
    Q_INVOKABLE void cancelExitPrompt();
    // The passcode prompt accepted the passcode.
    Q_INVOKABLE void passcodeAccepted();
    Q_INVOKABLE void chooseStationSettings();
    Q_INVOKABLE void chooseExit();
    Q_INVOKABLE void cancelStationMenu();
    Q_INVOKABLE void closeStationSettings();
    Q_INVOKABLE void dismissAttract();
    // The header's close control (the operator's gallery).
    Q_INVOKABLE void close();
    // One pass of the idle watcher.
    void checkIdle();

    // --- Looks
    QFont titleFont() const;
    QString headerTitle() const;
    bool showsHeaderTitle() const;
    bool showsHeaderLogo() const;
    QUrl headerLogoURL() const;
    double headerLogoHeight() const;
    QColor headerTitleColor() const;
    QUrl attractLogoURL() const;
    QUrl backgroundURL() const;
    double backgroundDim() const;

    // The grid: as many columns as fit, each at least `minimumColumnWidth`,
    // `gridGap` apart, inside `gridPadding` on all sides.
    double gridPadding() const { return m_stationMode ? 10 : 32; }
    double gridGap() const { return m_stationMode ? 8 : 14; }
    double minimumColumnWidth() const { return m_stationMode ? 230 : 150; }
    Q_INVOKABLE int columnCount(double width) const;
    Q_INVOKABLE double columnWidth(double width) const;
    // The side of a tile: fixed 150 on the operator's gallery, the column's width on a station.
    Q_INVOKABLE double tileSide(double width) const;
    // The exit corner's pulse at `seconds` of the wall clock: 0 → 1 over 1.6 s, eased out.
    Q_INVOKABLE static double pulseProgress(double seconds);

Q_SIGNALS:
    void settingsChanged();
    void modeChanged();
    void listChanged();
    void contentStateChanged();
    void layersChanged();
    void selectionChanged();
    void headerChanged();
    // The owner's actions: leave the station, close the gallery, the station
    // settings sheet closed.
    void exitRequested();
    void closeRequested();
    void stationSettingsClosed();

private:
    struct LocalCaptures;
    struct ListRequest {
        QString path;
        QString token;
    };
    enum class RequestProblem { none, noEvent, noToken };
    RequestProblem listRequest(ListRequest& request) const;
    static QCoro::Task<void> runLoad(QPointer<DeviceGalleryViewModel> self);
    static QCoro::Task<void> runRefresh(QPointer<DeviceGalleryViewModel> self);
    static QCoro::Task<void> refreshLoop(QPointer<DeviceGalleryViewModel> self, std::shared_ptr<TaskCancellation> stop);
    static QCoro::Task<void> prepareTitleFont(QPointer<DeviceGalleryViewModel> self);
    APIClient& client() const;
    UploadQueue& uploadQueue() const;
    QDateTime now() const;
    void setAllItems(QList<EventMedia> items);
    void setLoadState(bool loading, std::optional<QString> error);
    void updateTiles();
    void setShowAttract(bool shown);
    void setLayers(bool prompt, bool menu, bool settingsSheet);

    QPointer<BoothSettings> m_settings;
    bool m_stationMode = false;
    std::optional<QString> m_stationCode;
    Dependencies m_dependencies;

    QList<EventMedia> m_allItems;
    // The gallery entries made from queued captures, reused while the
    // capture and its file stay as they were.
    mutable std::shared_ptr<LocalCaptures> m_localCaptures;
    // The station's media types setting as last read, and the kinds it lets
    // through (bits of kindAllowed's kinds), so a long list is filtered
    // without reading the text again for every item.
    mutable QString m_kindTypesText;
    mutable unsigned m_kindTypesMask = 0;
    mutable bool m_kindTypesRead = false;
    bool m_isLoading = true;
    std::optional<QString> m_loadError;
    std::optional<EventMedia> m_selected;
    MediaPreviewOverlayModel* m_preview = nullptr;
    bool m_showExitPrompt = false;
    bool m_showStationMenu = false;
    bool m_showStationSettings = false;
    bool m_showAttract = false;
    QDateTime m_lastTouch;
    QString m_contentState;

    GalleryTileListModel* m_tiles;
    QTimer* m_idleTimer = nullptr;
    std::shared_ptr<TaskCancellation> m_refreshStop;
    bool m_appeared = false;
};
