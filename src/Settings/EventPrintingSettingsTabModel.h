#pragma once

#include "Model/PrinterRole.h"
#include "Model/PrintingSettingsUpdate.h"
#include "Printing/PrintHubCheck.h"
#include "Model/PrinterCapabilities.h"
#include "Model/PrinterStatusInfo.h"
#include "Model/RemoteTemplate.h"
#include "Printing/PrintRouting.h"
#include "Printing/PrinterCalibration.h"
#include "Printing/USBPrinterBridge.h"
#include "Settings/PrintingSubSection.h"
#include "Settings/SettingsTabController.h"
#include "UI/MacNavItem.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QQmlListProperty>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class PrinterStore;
class PrinterMethodStore;
class QImage;
class QQmlEngine;

// What the printing tab shows and does, for EventPrintingSettingsTab. Two
// kinds of setting meet here:
// - the event's print rules, the tab's PrintingSettingsForm, which the
//   controller loads, autosaves 1.2 s after the last edit and saves (one
//   request at a time; see SettingsTabController);
// - this computer's printer setup per role (printer, method, calibration),
//   read and written at once in PrinterStore and PrinterMethodStore and never
//   sent to the service.
//
// Frame: three sections (PrintingSubSection); "Printing Setup" carries the
// printing switch in its navigation row and its panel header, both writing
// `printingEnabled`. While printing is off every section's content is dimmed
// to 40 % and takes no input; the switches stay live. The selected section
// belongs to the host (`sub`), so it outlives the view.
//
// While the view is on screen (appear()/disappear()):
// - the role task runs for the selected printer role, and again whenever the
//   role changes (the previous run is dropped): it clears the role's status,
//   then awaits the capability detection, then the status load, both hooks
//   (RoleTaskSteps) that the printer status and paper sections fill;
// - while "Printing Setup" is the section, the print-hub check asks the
//   bridge every 4 s and keeps `onPrintHubNetwork`.
//
// Controls: steppers move a value by one and clamp to their range only when
// tapped (a value from the service outside it shows as it is); arithmetic
// saturates at the 64-bit bounds. The event print limit's stepper shows an
// absent limit as 0 and writes every step, 0 included.
//
// Tweaks: the event's scale (0.5…1.5) and offsets (−50…50); "Print test
// page" prints a 1200 × 1800 test page on the selected role with the form's
// values as they stand (saved or not) and stays disabled for a second.
//
// Alignment: the selected role's calibration, every change stored at once.
// Value texts are worked out in floating point, so no stored number (huge,
// infinite, not a number) is ever converted to an integer.
//
// Main thread only.
class EventPrintingSettingsTabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SettingsTabController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QString boothType READ boothType NOTIFY controllerChanged)
    // The selected section's raw value; assigning a text that names no
    // section changes nothing.
    Q_PROPERTY(QString sub READ subId WRITE select NOTIFY subChanged)
    Q_PROPERTY(QQmlListProperty<MacNavItem> navItems READ navItems CONSTANT)
    Q_PROPERTY(QString title READ activeTitle NOTIFY subChanged)
    Q_PROPERTY(QString description READ activeDescription NOTIFY subChanged)
    Q_PROPERTY(QString content READ content NOTIFY subChanged)
    Q_PROPERTY(bool hasHeaderToggle READ hasHeaderToggle NOTIFY subChanged)
    Q_PROPERTY(bool printingEnabled READ printingEnabled NOTIFY formChanged)
    Q_PROPERTY(double contentOpacity READ contentOpacity NOTIFY formChanged)

    // Printing Setup.
    Q_PROPERTY(QString printerConnectedOn READ printerConnectedOn NOTIFY controllerChanged)
    Q_PROPERTY(QString connectedElsewhereTitle READ connectedElsewhereTitle NOTIFY controllerChanged)
    Q_PROPERTY(QString connectedElsewhereText READ connectedElsewhereText NOTIFY controllerChanged)
    Q_PROPERTY(QString dslrPrinterHint READ dslrPrinterHint NOTIFY controllerChanged)
    Q_PROPERTY(QString selectedPrinterRole READ selectedPrinterRoleName WRITE setSelectedPrinterRoleName NOTIFY
                   selectedPrinterRoleChanged)
    Q_PROPERTY(QVariantList roleTabs READ roleTabs CONSTANT)
    Q_PROPERTY(bool usesUsbPrinter READ usesUsbPrinter NOTIFY printersChanged)
    // What follows the printer cards: "hub" (the bridge's Wi-Fi, paper and
    // quality), "ownSettings" (the line that the printer keeps its own
    // settings) or "" (nothing).
    Q_PROPERTY(QString hubSections READ hubSections NOTIFY printersChanged)
    Q_PROPERTY(QString ownSettingsText READ ownSettingsText CONSTANT)
    Q_PROPERTY(bool onPrintHubNetwork READ onPrintHubNetwork NOTIFY printersChanged)
    Q_PROPERTY(bool hasPrinter READ hasPrinter NOTIFY printersChanged)
    // Text colours of the printing sections by the light or dark palette.
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY paletteChanged)
    Q_PROPERTY(QColor mutedText READ mutedText NOTIFY paletteChanged)

    // Print Controls.
    Q_PROPERTY(QString sessionLimitText READ sessionLimitText NOTIFY formChanged)
    Q_PROPERTY(QString eventLimitText READ eventLimitText NOTIFY formChanged)
    Q_PROPERTY(bool printAutomatically READ printAutomatically NOTIFY formChanged)
    Q_PROPERTY(QString autoPrintTriggerOn READ autoPrintTriggerOn NOTIFY formChanged)
    Q_PROPERTY(QVariantList triggerOptions READ triggerOptions CONSTANT)

    // Printer tweaks.
    Q_PROPERTY(double printScale READ printScale NOTIFY formChanged)
    Q_PROPERTY(QString printScaleText READ printScaleText NOTIFY formChanged)
    Q_PROPERTY(QString horizontalOffsetText READ horizontalOffsetText NOTIFY formChanged)
    Q_PROPERTY(QString verticalOffsetText READ verticalOffsetText NOTIFY formChanged)
    Q_PROPERTY(bool canPrintTestPage READ canPrintTestPage NOTIFY testPageChanged)
    Q_PROPERTY(bool isPrintingTestPage READ isPrintingTestPage NOTIFY testPageChanged)

    // Printer alignment and colour: the selected role's calibration by field
    // name ("scale", …, "autoCorrect") and the value texts of the sliders.
    Q_PROPERTY(QVariantMap calibration READ calibrationValues NOTIFY calibrationChanged)
    Q_PROPERTY(QVariantMap calibrationTexts READ calibrationTexts NOTIFY calibrationChanged)
    Q_PROPERTY(bool showsChoosePrinterNote READ showsChoosePrinterNote NOTIFY printersChanged)

    // Print method and the USB printer card (usb* texts are empty when
    // they show nothing).
    Q_PROPERTY(QVariantList methodCards READ methodCards CONSTANT)
    Q_PROPERTY(QString method READ methodName NOTIFY printersChanged)
    Q_PROPERTY(QString methodExplanation READ methodExplanation NOTIFY printersChanged)
    Q_PROPERTY(bool usbInstalled READ usbInstalled NOTIFY usbChanged)
    Q_PROPERTY(bool isCheckingUSB READ isCheckingUSB NOTIFY usbChanged)
    Q_PROPERTY(QString usbTitle READ usbTitle NOTIFY usbChanged)
    Q_PROPERTY(QString usbPill READ usbPill NOTIFY usbChanged)
    Q_PROPERTY(bool usbConnected READ usbConnected NOTIFY usbChanged)
    Q_PROPERTY(bool usbShowsRibbon READ usbShowsRibbon NOTIFY usbChanged)
    Q_PROPERTY(QString usbRibbonText READ usbRibbonText NOTIFY usbChanged)
    Q_PROPERTY(double usbRibbonFraction READ usbRibbonFraction NOTIFY usbChanged)
    Q_PROPERTY(bool usbRibbonLow READ usbRibbonLow NOTIFY usbChanged)
    Q_PROPERTY(QString usbDetailLine READ usbDetailLine NOTIFY usbChanged)
    Q_PROPERTY(QString usbNotFoundText READ usbNotFoundText NOTIFY usbChanged)
    Q_PROPERTY(QVariantList usbSummaryRows READ usbSummaryRows NOTIFY usbChanged)

    // Printer status card.
    Q_PROPERTY(bool statusCardShown READ hasPrinter NOTIFY printersChanged)
    Q_PROPERTY(QString statusPrinterName READ statusPrinterName NOTIFY printersChanged)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY statusChanged)
    Q_PROPERTY(bool isLoadingStatus READ isLoadingStatus NOTIFY statusChanged)
    Q_PROPERTY(QString statusPill READ statusPill NOTIFY statusChanged)
    Q_PROPERTY(bool statusReady READ statusReady NOTIFY statusChanged)
    Q_PROPERTY(QString queueText READ queueText NOTIFY statusChanged)
    Q_PROPERTY(QString supplyName READ supplyName NOTIFY statusChanged)
    Q_PROPERTY(QString supplyText READ supplyText NOTIFY statusChanged)
    Q_PROPERTY(bool supplyLow READ supplyLow NOTIFY statusChanged)
    Q_PROPERTY(double supplyFraction READ supplyFraction NOTIFY statusChanged)
    Q_PROPERTY(QString markerMessage READ markerMessage NOTIFY statusChanged)
    Q_PROPERTY(QString modelLine READ modelLine NOTIFY statusChanged)
    Q_PROPERTY(QString statusBodyText READ statusBodyText NOTIFY statusChanged)
    Q_PROPERTY(bool statusBodyIsError READ statusBodyIsError NOTIFY statusChanged)

    // Print routing and the per-template paper sections.
    Q_PROPERTY(bool routingOnSecondaryTab READ routingOnSecondaryTab NOTIFY selectedPrinterRoleChanged)
    Q_PROPERTY(bool secondaryEnabled READ secondaryEnabled NOTIFY routingChanged)
    Q_PROPERTY(QString secondaryMode READ secondaryMode NOTIFY routingChanged)
    Q_PROPERTY(QVariantList secondaryModeOptions READ secondaryModeOptions CONSTANT)
    Q_PROPERTY(bool showsMissingSecondaryNote READ showsMissingSecondaryNote NOTIFY routingChanged)
    Q_PROPERTY(bool perTemplate READ perTemplate NOTIFY routingChanged)
    Q_PROPERTY(bool perTemplateSectionShown READ perTemplateSectionShown NOTIFY routingChanged)
    Q_PROPERTY(bool usbPerTemplateSectionShown READ usbPerTemplateSectionShown NOTIFY routingChanged)
    Q_PROPERTY(QString usbPerTemplateText READ usbPerTemplateText NOTIFY routingChanged)
    Q_PROPERTY(QVariantList templateRows READ templateRows NOTIFY routingChanged)

    // Paper format and print quality.
    Q_PROPERTY(bool isDiscoveringCapabilities READ isDiscoveringCapabilities NOTIFY paperChanged)
    Q_PROPERTY(bool paperShowsUnsupportedNote READ paperShowsUnsupportedNote NOTIFY paperChanged)
    Q_PROPERTY(QString paperStatusLine READ paperStatusLine NOTIFY paperChanged)
    Q_PROPERTY(bool paperStatusIsError READ paperStatusIsError NOTIFY paperChanged)
    // "none" (the sentence), "single" (the one format) or "list" (rows).
    Q_PROPERTY(QString paperChoice READ paperChoice NOTIFY paperChanged)
    Q_PROPERTY(QString singleFormatLabel READ singleFormatLabel NOTIFY paperChanged)
    Q_PROPERTY(QVariantList paperRows READ paperRows NOTIFY paperChanged)
    Q_PROPERTY(QString paperSelection READ paperSelection NOTIFY paperChanged)
    Q_PROPERTY(bool showsEnterManually READ showsEnterManually NOTIFY paperChanged)
    Q_PROPERTY(bool showsUseStandard READ showsUseStandard NOTIFY paperChanged)
    Q_PROPERTY(bool showManualMediaEntry READ showManualMediaEntry NOTIFY paperChanged)
    Q_PROPERTY(QString manualMediaKeyword READ manualMediaKeyword WRITE setManualMediaKeyword NOTIFY paperChanged)
    Q_PROPERTY(bool qualitySectionShown READ qualitySectionShown NOTIFY paperChanged)
    Q_PROPERTY(QVariantList qualityRows READ qualityRows NOTIFY paperChanged)
    Q_PROPERTY(QString qualitySelection READ qualitySelection NOTIFY paperChanged)
    Q_PROPERTY(QString cutSupportWarning READ cutSupportWarning NOTIFY paperChanged)

public:
    // The role task's steps for a role; each may be left empty.
    struct RoleTaskSteps {
        std::function<void(PrinterRole)> clearStatus;
        std::function<QCoro::Task<void>(PrinterRole)> redetectCapabilities;
        std::function<QCoro::Task<void>(PrinterRole)> loadPrinterStatus;
    };
    // What "Print test page" does with the page and the form's geometry;
    // PrintService::print on the role by default.
    using TestPagePrinter =
        std::function<void(PrinterRole role, double printScale, qint64 horizontalOffset, qint64 verticalOffset)>;
    struct Timing {
        std::chrono::milliseconds testPageHold{1000};
        PrintHubCheck::Timing hubCheck;
        // How long a printer's Bonjour name may take to resolve, seconds.
        double bonjourResolve = 4.0;
    };
    // Where the status page goes; PrintService::print on the role by default.
    using StatusPagePrinter = std::function<void(const QImage& page, PrinterRole role)>;

    explicit EventPrintingSettingsTabModel(QObject* parent = nullptr);
    // `printers`/`methods`/`routing` null: the shared stores.
    EventPrintingSettingsTabModel(Timing timing, PrinterStore* printers = nullptr, PrinterMethodStore* methods = nullptr,
                                  QObject* parent = nullptr, PrintRouting* routing = nullptr);
    ~EventPrintingSettingsTabModel() override;

    SettingsTabController* controller() const { return m_controller; }
    void setController(SettingsTabController* controller);
    QString boothType() const;

    // ---- frame ----
    PrintingSubSection sub() const { return m_sub; }
    QString subId() const { return rawValue(m_sub); }
    void setSub(PrintingSubSection sub);
    Q_INVOKABLE void select(const QString& id);
    QQmlListProperty<MacNavItem> navItems();
    const QList<MacNavItem*>& navItemList() const { return m_navItems; }
    QString activeTitle() const { return title(m_sub); }
    QString activeDescription() const { return description(m_sub); }
    QString content() const { return caseName(m_sub); }
    // Only Printing Setup has a switch; it is `printingEnabled`.
    static bool hasToggle(PrintingSubSection sub) { return sub == PrintingSubSection::printingSetup; }
    bool hasHeaderToggle() const { return hasToggle(m_sub); }
    bool printingEnabled() const { return body().printingEnabled; }
    Q_INVOKABLE void setPrintingEnabled(bool on);
    double contentOpacity() const { return printingEnabled() ? 1.0 : 0.4; }

    // The view came on screen / went: starts and ends the role task and the
    // print-hub check.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    bool isOnScreen() const { return m_onScreen; }
    bool hubCheckRunning() const { return m_hubCheck.isRunning(); }

    // ---- Printing Setup ----
    // "iPad" for an iPad booth (its printer belongs to the iPad), else "".
    static QString printerConnectedOn(const QString& boothType);
    QString printerConnectedOn() const { return printerConnectedOn(boothType()); }
    QString connectedElsewhereTitle() const;
    QString connectedElsewhereText() const;
    static QString dslrPrinterHint(const QString& boothType);
    QString dslrPrinterHint() const { return dslrPrinterHint(boothType()); }
    PrinterRole selectedPrinterRole() const { return m_role; }
    void setSelectedPrinterRole(PrinterRole role);
    QString selectedPrinterRoleName() const { return rawValue(m_role); }
    void setSelectedPrinterRoleName(const QString& name);
    static QVariantList roleTabs();
    bool usesUsbPrinter() const;
    QString hubSections() const;
    static QString ownSettingsText();
    bool onPrintHubNetwork() const { return m_onPrintHubNetwork; }
    bool hasPrinter() const;
    static QColor primaryText();
    static QColor mutedText();

    void setRoleTaskSteps(RoleTaskSteps steps) { m_roleSteps = std::move(steps); }
    // Role task runs that completed both steps (for tests and tab II).
    int roleTaskRunsCompleted() const { return m_roleRunsCompleted; }

    // ---- Print Controls ----
    // One tap of a stepper: −1 (minus) or +1 (plus) from `value`, clamped
    // to the range only in the tap's direction, saturating at the 64-bit
    // bounds.
    static qint64 stepped(qint64 value, int direction, qint64 lower, qint64 upper);
    // "%lld": the decimal number, no grouping.
    static QString stepperText(qint64 value);
    QString sessionLimitText() const { return stepperText(body().maxPrintsPerSession); }
    QString eventLimitText() const { return stepperText(body().maxPrintsPerEvent.value_or(0)); }
    Q_INVOKABLE void stepSessionLimit(int direction);
    Q_INVOKABLE void stepEventLimit(int direction);
    bool printAutomatically() const { return body().printAutomatically; }
    Q_INVOKABLE void setPrintAutomatically(bool on);
    QString autoPrintTriggerOn() const { return body().autoPrintTriggerOn; }
    Q_INVOKABLE void setAutoPrintTriggerOn(const QString& value);
    static QVariantList triggerOptions();

    // ---- Printer tweaks ----
    double printScale() const { return body().printScale; }
    // printScale × 100 rounded half away from zero, then "%".
    static QString scaleText(double printScale);
    QString printScaleText() const { return scaleText(body().printScale); }
    QString horizontalOffsetText() const { return stepperText(body().printHorizontalOffset); }
    QString verticalOffsetText() const { return stepperText(body().printVerticalOffset); }
    Q_INVOKABLE void setPrintScale(double value);
    Q_INVOKABLE void stepHorizontalOffset(int direction);
    Q_INVOKABLE void stepVerticalOffset(int direction);
    // The selected role's calibration back to the identity (no save).
    Q_INVOKABLE void resetAlignment();
    bool canPrintTestPage() const;
    bool isPrintingTestPage() const { return m_isPrintingTestPage; }
    Q_INVOKABLE void printTestPage();
    void setTestPagePrinter(TestPagePrinter printer) { m_testPagePrinter = std::move(printer); }
    static inline const QSizeF testPageSize{1200, 1800};

    // ---- Alignment and colour ----
    PrinterCalibration calibration() const;
    QVariantMap calibrationValues() const;
    QVariantMap calibrationTexts() const;
    // The value truncated toward zero, a minus sign when negative, then
    // `suffix`; in floating point, so any stored number can be shown.
    static QString truncatedText(double value, const QString& suffix = {});
    // One field of the calibration by name; unknown names and values of
    // another kind change nothing.
    Q_INVOKABLE void setCalibrationField(const QString& field, const QVariant& value);
    Q_INVOKABLE void resetColour();
    bool showsChoosePrinterNote() const { return !hasPrinter(); }

    // The body as it stands (defaults without a controller).
    PrintingSettingsUpdate body() const;

    // ---- Print method and USB printer ----
    // "airPrint" / "AirPrint", "usbD70" / "Mitsubishi D70 by USB".
    static QVariantList methodCards();
    QString methodName() const;
    QString methodExplanation() const;
    // Stores the method for the selected role at once; USB starts a check.
    Q_INVOKABLE void chooseMethod(const QString& method);
    static bool usbInstalled();
    bool isCheckingUSB() const { return m_usbChecksRunning > 0; }
    const std::optional<USBPrinterBridge::Status>& usbStatus() const { return m_usbStatus; }
    QString usbTitle() const;
    QString usbPill() const;
    bool usbConnected() const { return m_usbStatus && m_usbStatus->found; }
    bool usbShowsRibbon() const;
    QString usbRibbonText() const;
    double usbRibbonFraction() const;
    bool usbRibbonLow() const;
    QString usbDetailLine() const;
    QString usbNotFoundText() const;
    static QVariantList usbSummaryRows();
    // Reads the printer through the companion tool. Only the newest of
    // overlapping checks writes its result; the spinner stays while any runs.
    QCoro::Task<void> checkUSB();
    Q_INVOKABLE void startUSBCheck();
    // The user default "usbPrinterAppPath", started without a shell or
    // arguments; absent or not executable: nothing but a log line.
    static inline const QString printerAppPathKey = QStringLiteral("usbPrinterAppPath");
    Q_INVOKABLE bool openPrinterApp();

    // ---- Printer status ----
    // The role's resolved Bonjour endpoint, else its CUPS queue.
    QCoro::Task<std::optional<QUrl>> statusURL(PrinterRole role);
    // A load belongs to its role and generation: one for a role no longer
    // selected, or overtaken by a newer load, is dropped.
    QCoro::Task<void> loadPrinterStatus();
    Q_INVOKABLE void refreshStatus();
    void clearStatus();
    const std::optional<PrinterStatusInfo>& printerStatus() const { return m_printerStatus; }
    std::optional<QString> statusError() const { return m_statusError; }
    QString statusPrinterName() const;
    bool hasStatus() const { return m_printerStatus.has_value(); }
    bool isLoadingStatus() const { return m_statusLoadsRunning > 0; }
    QString statusPill() const;
    bool statusReady() const;
    QString queueText() const;
    QString supplyName() const;
    QString supplyText() const;
    bool supplyLow() const;
    double supplyFraction() const;
    QString markerMessage() const;
    QString modelLine() const;
    QString statusBodyText() const;
    bool statusBodyIsError() const { return !m_printerStatus && m_statusError.has_value(); }
    static inline const QString statusFailureText =
        QStringLiteral("Couldn't reach the printer. Check that it's on and connected to the network.");
    // The printed page's texts for PrinterStatusCardView.
    static QVariantMap statusPageFields(const QString& name, const PrinterStatusInfo& status, PrinterRole role,
                                        const QDateTime& now);
    // Renders the status page and hands it to the print path; false when
    // there is no status or rendering failed.
    Q_INVOKABLE bool printStatusCard();
    void setStatusPagePrinter(StatusPagePrinter printer) { m_statusPagePrinter = std::move(printer); }

    // ---- Print routing ----
    PrintRouting& routing() const { return *m_routing; }
    std::optional<QString> eventServiceID() const;
    bool routingOnSecondaryTab() const { return m_role == PrinterRole::secondary; }
    bool secondaryEnabled() const;
    QString secondaryMode() const;
    static QVariantList secondaryModeOptions();
    bool showsMissingSecondaryNote() const;
    bool perTemplate() const;
    // Each writes one field of the event's record; without a service id
    // nothing is written and the control springs back.
    Q_INVOKABLE void setSecondaryEnabled(bool on);
    Q_INVOKABLE void setSecondaryMode(const QString& mode);
    Q_INVOKABLE void setPerTemplate(bool on);

    // ---- Per-template paper ----
    // The event's templates from the controller's last load, or those given
    // here by a host that holds them itself (fixtures, tests).
    QList<RemoteTemplate> assignedTemplates() const;
    void setAssignedTemplates(std::optional<QList<RemoteTemplate>> templates);
    bool perTemplateSectionShown() const;
    bool usbPerTemplateSectionShown() const { return m_role == PrinterRole::main; }
    QString usbPerTemplateText() const;
    // The rows of the section that shows (USB or main printer): id, name,
    // size, current text and the menu's items (value "" removes the
    // override). Empty while the switch is off.
    QVariantList templateRows() const;
    QVariantMap templateRow(const RemoteTemplate& design) const;
    QVariantMap usbTemplateRow(const RemoteTemplate& design) const;
    // The selected role's formats that fit `ratio` (all without one).
    QList<PrinterMediaOption> mediaOptions(std::optional<double> ratio) const;
    // Stores (or with "" removes) the main printer's paper for a template.
    Q_INVOKABLE void setTemplateMedia(const QString& templateID, const QString& value);

    // ---- Paper format and print quality ----
    QList<double> targetAspectRatios() const;
    QList<PrinterMediaOption> matchingMediaOptions() const;
    // Publishes the options for the selected role, then writes them.
    void setPrintOptions(const PrinterPrintOptions& options);
    // Detects the selected role's capabilities. The role is read once; a run
    // overtaken by a newer one, or whose role is no longer selected, stores
    // nothing.
    QCoro::Task<void> redetectCapabilities();
    Q_INVOKABLE void startRedetect();
    bool isDiscoveringCapabilities() const { return m_detectionsRunning > 0; }
    PrinterCapabilities capabilities() const;
    PrinterPrintOptions printOptions() const;
    bool paperShowsUnsupportedNote() const;
    QString paperStatusLine() const;
    bool paperStatusIsError() const;
    QString paperChoice() const;
    QString singleFormatLabel() const;
    QVariantList paperRows() const;
    QString paperSelection() const;
    bool showsEnterManually() const;
    bool showsUseStandard() const { return printOptions().mediaKeyword.has_value(); }
    bool showManualMediaEntry() const { return m_showManualMediaEntry; }
    QString manualMediaKeyword() const { return m_manualMediaKeyword; }
    void setManualMediaKeyword(const QString& text);
    Q_INVOKABLE void choosePaper(const QString& keyword);
    Q_INVOKABLE void chooseQuality(const QString& keyword);
    Q_INVOKABLE void toggleManualEntry();
    // The trimmed keyword when it is usable (1…255 bytes, no control
    // characters); false leaves the entry open.
    Q_INVOKABLE bool useManualKeyword();
    Q_INVOKABLE void useStandardAirPrint();
    static bool isUsableKeyword(const QString& keyword);
    bool qualitySectionShown() const;
    QVariantList qualityRows() const;
    QString qualitySelection() const;

    // ---- Strip cut check ----
    QList<RemoteTemplate> stripTemplates() const;
    bool printerSupportsStripCut() const;
    QString cutSupportWarning() const;

Q_SIGNALS:
    void controllerChanged();
    void subChanged();
    void formChanged();
    void selectedPrinterRoleChanged();
    void printersChanged();
    void paletteChanged();
    void testPageChanged();
    void calibrationChanged();
    void usbChanged();
    void statusChanged();
    void routingChanged();
    void paperChanged();

private:
    using Edit = std::function<void(PrintingSettingsUpdate&)>;
    PrintingSettingsForm* form() const;
    bool editBody(const Edit& edit);
    void rebuildNavItems();
    void followStores();
    void updateHubCheck();
    void startRoleTask();
    QCoro::Task<void> runRoleTask(PrinterRole role, quint64 ticket);
    void setOnPrintHubNetwork(bool on);
    void setIsPrintingTestPage(bool busy);
    void writeCalibration(const std::function<void(PrinterCalibration&)>& change);

    Timing m_timing;
    PrinterStore* m_printers;
    PrinterMethodStore* m_methods;
    QPointer<SettingsTabController> m_controller;
    QMetaObject::Connection m_formConnection;
    QMetaObject::Connection m_loadConnection;
    PrintingSubSection m_sub = PrintingSubSection::printingSetup;
    QList<MacNavItem*> m_navItems;
    PrinterRole m_role = PrinterRole::main;
    bool m_onScreen = false;
    bool m_onPrintHubNetwork = false;
    PrintHubCheck m_hubCheck;
    RoleTaskSteps m_roleSteps;
    quint64 m_roleTicket = 0;
    int m_roleRunsCompleted = 0;
    bool m_isPrintingTestPage = false;
    TestPagePrinter m_testPagePrinter;

    void followSetupStores();
    void followIsUSB();
    bool isCurrentDetection(PrinterRole role, quint64 generation) const;
    void storeDetected(PrinterRole role, PrinterCapabilities found);
    void writeRouting(const std::function<void(PrintRouting::EventRouting&)>& edit);

    PrintRouting* m_routing;
    std::optional<USBPrinterBridge::Status> m_usbStatus;
    int m_usbChecksRunning = 0;
    quint64 m_usbGeneration = 0;
    std::optional<bool> m_shownIsUSB;
    bool m_roleRestartQueued = false;
    std::optional<PrinterStatusInfo> m_printerStatus;
    std::optional<QString> m_statusError;
    int m_statusLoadsRunning = 0;
    quint64 m_statusGeneration = 0;
    StatusPagePrinter m_statusPagePrinter;
    QQmlEngine* m_pageEngine = nullptr;
    int m_detectionsRunning = 0;
    quint64 m_detectGeneration = 0;
    bool m_showManualMediaEntry = false;
    QString m_manualMediaKeyword;
    std::optional<QList<RemoteTemplate>> m_templates;
};
