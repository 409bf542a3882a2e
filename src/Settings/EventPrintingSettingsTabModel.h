#pragma once

#include "Model/PrinterRole.h"
#include "Model/PrintingSettingsUpdate.h"
#include "Printing/PrintHubCheck.h"
#include "Printing/PrinterCalibration.h"
#include "Settings/PrintingSubSection.h"
#include "Settings/SettingsTabController.h"
#include "UI/MacNavItem.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QQmlListProperty>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class PrinterStore;
class PrinterMethodStore;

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
    };

    explicit EventPrintingSettingsTabModel(QObject* parent = nullptr);
    // `printers`/`methods` null: the shared stores.
    EventPrintingSettingsTabModel(Timing timing, PrinterStore* printers = nullptr, PrinterMethodStore* methods = nullptr,
                                  QObject* parent = nullptr);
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

Q_SIGNALS:
    void controllerChanged();
    void subChanged();
    void formChanged();
    void selectedPrinterRoleChanged();
    void printersChanged();
    void paletteChanged();
    void testPageChanged();
    void calibrationChanged();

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
};
