#pragma once

#include "Model/BoothSettings.h"
#include "Model/CaptureMode.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QQmlParserStatus>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

class BoothViewModel;
class CaptureRowListModel;
Q_MOC_INCLUDE("Booth/BoothViewModel.h")
Q_MOC_INCLUDE("Guest/CaptureRowListModel.h")

// One button of the start screen's row: a capture mode, or the AI photo button.
struct CaptureRowItem {
    bool ai = false;
    CaptureMode mode = CaptureMode::photo;   // meaningful when !ai

    static CaptureRowItem forMode(CaptureMode m) { return {false, m}; }
    static CaptureRowItem forAi() { return {true, CaptureMode::photo}; }
    // "ai", or the mode's raw value.
    QString key() const;
    bool operator==(const CaptureRowItem& other) const {
        return ai == other.ai && (ai || mode == other.mode);
    }
};

// The sizes of the start screen's buttons for an icon scale, in points.
struct StartButtonSizes {
    double scale;        // s: the percent setting clamped to 60…160, over 100
    double column;       // 160 s
    double iconSquare;   // 148 s (icon and selection ring)
    double disc;         // 130 s
    double lineGlyph;    // 52 s
    double textGlyph;    // 33.8 s
    double label;        // 16 s
    double rowHeight;    // 210 s
    double galleryFace;  // 68 s
    static constexpr double ringWidth = 6;

    static StartButtonSizes forScale(qint64 percent);
};

// Everything the start screen (WelcomeOverlay) decides: which screen shows
// (access window, not started, operating hours, the open screen, standby),
// the title block and background, which buttons are offered in which order
// and where they stand, their look, the gallery button's face, the
// warm-up indicator, and what a tap starts, through the disclaimer gate.
//
// The pending start is data (a mode or the AI photo button), run at most
// once by accept() with the settings as they are then; decline() drops it.
//
// Follows the session controller's published flags and every change of the
// live settings (one `changed` signal), the upload queue (gallery face), the
// AI warm-up state and the font library. GUI thread only.
class WelcomeOverlayModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(BoothViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(BoothSettings* settings READ settings NOTIFY viewModelChanged)
    Q_PROPERTY(QString screen READ screen NOTIFY changed)
    Q_PROPERTY(QDateTime assignedWindowStart READ assignedWindowStart NOTIFY changed)

    // Title block and background.
    Q_PROPERTY(bool messageHidden READ messageHidden NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QFont titleFont READ titleFont NOTIFY changed)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QFont subtitleFont READ subtitleFont NOTIFY changed)
    Q_PROPERTY(QColor subtitleColor READ subtitleColor NOTIFY changed)
    Q_PROPERTY(QString backgroundKind READ backgroundKind NOTIFY changed)
    Q_PROPERTY(QUrl backgroundImage READ backgroundImage NOTIFY changed)
    Q_PROPERTY(bool backgroundContain READ backgroundContain NOTIFY changed)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY changed)

    // Row, free layout and button look.
    Q_PROPERTY(QString rowPosition READ rowPosition NOTIFY changed)
    Q_PROPERTY(bool rowIsVertical READ rowIsVertical NOTIFY changed)
    Q_PROPERTY(bool customLayout READ customLayout NOTIFY changed)
    Q_PROPERTY(bool buttonsGlass READ buttonsGlass NOTIFY changed)
    Q_PROPERTY(bool galleryClusterLeading READ galleryClusterLeading NOTIFY changed)
    Q_PROPERTY(double buttonScale READ buttonScale NOTIFY changed)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY changed)
    Q_PROPERTY(double iconSquare READ iconSquare NOTIFY changed)
    Q_PROPERTY(double discSize READ discSize NOTIFY changed)
    Q_PROPERTY(double lineGlyphSize READ lineGlyphSize NOTIFY changed)
    Q_PROPERTY(double textGlyphSize READ textGlyphSize NOTIFY changed)
    Q_PROPERTY(double rowHeight READ rowHeight NOTIFY changed)
    Q_PROPERTY(QColor discColor READ discColor NOTIFY changed)
    Q_PROPERTY(QColor glyphColor READ glyphColor NOTIFY changed)
    Q_PROPERTY(QColor labelColor READ labelColor NOTIFY changed)
    Q_PROPERTY(QFont labelFont READ labelFont NOTIFY changed)
    Q_PROPERTY(QFont textGlyphFont READ textGlyphFont NOTIFY changed)
    Q_PROPERTY(CaptureRowListModel* buttons READ buttons CONSTANT)
    Q_PROPERTY(bool rowHasMultipleButtons READ rowHasMultipleButtons NOTIFY changed)
    // The key of the button that draws the selection ring, or empty.
    Q_PROPERTY(QString ringKey READ ringKey NOTIFY selectionChanged)
    Q_PROPERTY(int ringIndex READ ringIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool disclaimerShown READ disclaimerShown NOTIFY pendingStartChanged)

    // Gallery button.
    Q_PROPERTY(bool galleryShown READ galleryShown NOTIFY changed)
    Q_PROPERTY(QString galleryFaceKind READ galleryFaceKind NOTIFY galleryFaceChanged)
    Q_PROPERTY(QUrl galleryFaceSource READ galleryFaceSource NOTIFY galleryFaceChanged)
    Q_PROPERTY(double galleryFaceSize READ galleryFaceSize NOTIFY changed)

    Q_PROPERTY(bool warmupPreparing READ warmupPreparing NOTIFY warmupChanged)

public:
    enum class Screen { accessWindowExpired, eventNotStarted, operatingHours, open, standby };
    Q_ENUM(Screen)

    explicit WelcomeOverlayModel(QObject* parent = nullptr);
    ~WelcomeOverlayModel() override;

    void classBegin() override;
    void componentComplete() override {}

    BoothViewModel* viewModel() const { return m_viewModel; }
    void setViewModel(BoothViewModel* viewModel);
    BoothSettings* settings() const;

    // --- rules, testable without a view ---------------------------------------

    // First rule that applies: expired access window; not started with a
    // start date; closed by the schedule (auto start on, no manual override,
    // a date); open; otherwise standby.
    static Screen chooseScreen(bool isAccessWindowExpired, bool isAccessWindowNotStarted,
                               const std::optional<QDateTime>& assignedWindowStart, bool isBoothOpen,
                               bool eventAutoStartEnabled, bool hasManualBoothOverride,
                               const std::optional<QDateTime>& eventDate);
    static QList<CaptureMode> orderedModes(const BoothSettings& settings);
    static bool aiPhotoOffered(const BoothSettings& settings);
    // "top", "left", "right", or "bottom" for any other text.
    static QString normalisedRowPosition(const QString& position);
    // The centre of a free-layout button as fractions of the screen.
    static QPointF customPlaced(const BoothSettings& settings, const QString& key, int index, int total, QSizeF size);
    // (top, bottom) of the free layout's glass band, in points from the top.
    static std::pair<double, double> customGlassBand(const BoothSettings& settings, QSizeF size, int total, bool hasAI);
    // "DEBUG: WelcomeOverlay appeared, settings.captureModes=[…], orderedModes=[…]".
    static QString appearedLogLine(const BoothSettings& settings);
    // ["photo", "gif"]: raw values in the order of CaptureMode.
    static QString modeListText(const QList<CaptureMode>& modes);

    // --- what the view binds -----------------------------------------------------

    QString screen() const;
    QDateTime assignedWindowStart() const;

    bool messageHidden() const;
    QString title() const;
    QFont titleFont() const;
    QColor titleColor() const;
    QString subtitle() const;
    QFont subtitleFont() const;
    QColor subtitleColor() const;
    QString backgroundKind() const;
    QUrl backgroundImage() const;
    bool backgroundContain() const;
    QColor backgroundColor() const;

    QString rowPosition() const;
    bool rowIsVertical() const;
    bool customLayout() const;
    bool buttonsGlass() const;
    bool galleryClusterLeading() const;
    StartButtonSizes sizes() const;
    double buttonScale() const { return sizes().scale; }
    double columnWidth() const { return sizes().column; }
    double iconSquare() const { return sizes().iconSquare; }
    double discSize() const { return sizes().disc; }
    double lineGlyphSize() const { return sizes().lineGlyph; }
    double textGlyphSize() const { return sizes().textGlyph; }
    double rowHeight() const { return sizes().rowHeight; }
    double galleryFaceSize() const { return sizes().galleryFace; }
    QColor discColor() const;
    QColor glyphColor() const;
    QColor labelColor() const;
    QFont labelFont() const;
    QFont textGlyphFont() const;
    CaptureRowListModel* buttons() const { return m_buttons; }
    bool rowHasMultipleButtons() const;
    QString ringKey() const;
    int ringIndex() const;
    std::optional<CaptureRowItem> selectedRowItem() const { return m_selectedRowItem; }
    std::optional<CaptureRowItem> pendingStart() const { return m_pendingStart; }
    bool disclaimerShown() const { return m_pendingStart.has_value(); }

    bool galleryShown() const;
    // "custom" (the gallery customisation's image), "capture" (the newest
    // capture) or "icon".
    QString galleryFaceKind() const;
    QUrl galleryFaceSource() const;

    bool warmupPreparing() const;

    // The centre of the free layout's button `key` (or "gallery") in points.
    Q_INVOKABLE QPointF placedCenter(const QString& key, int index, double width, double height) const;
    // The glass band of the free layout as (top, height) in points.
    Q_INVOKABLE QPointF glassBand(double width, double height) const;

    // --- what the view calls -------------------------------------------------------

    // The open screen appeared: the log line, and the first offered mode
    // preselected when nothing is. Returns the key list of the font task.
    Q_INVOKABLE void appear();
    // A tap on the button `key` (a raw value, or "ai").
    Q_INVOKABLE void tap(const QString& key);
    Q_INVOKABLE void accept();
    Q_INVOKABLE void decline();

Q_SIGNALS:
    void viewModelChanged();
    void changed();
    void titleChanged();
    void selectionChanged();
    void pendingStartChanged();
    void galleryFaceChanged();
    void warmupChanged();

private Q_SLOTS:
    void refresh();

private:
    void connectViewModel();
    void refreshGalleryFace();
    void runStart(const CaptureRowItem& item);
    void setSelected(const std::optional<CaptureRowItem>& item);
    std::optional<RemoteCaptureButtonCustomization> customization(const QString& key) const;

    QPointer<BoothViewModel> m_viewModel;
    QList<QMetaObject::Connection> m_connections;
    CaptureRowListModel* m_buttons;
    std::optional<CaptureRowItem> m_selectedRowItem;
    std::optional<CaptureRowItem> m_pendingStart;
    QString m_galleryFaceKind = QStringLiteral("icon");
    QUrl m_galleryFaceSource;
};
