#pragma once

#include "Model/BoothEvent.h"
#include "Model/PrinterRole.h"
#include "Printing/PrinterCalibration.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <functional>

class EventStore;
class PrinterStore;
Q_MOC_INCLUDE("Service/EventStore.h")

// The device's print setup for one stored event:
// - "Automatic Print" writes a copy of the record through
//   EventStore::update() (nothing goes to the service); it is disabled, and
//   writes nothing, while the event is linked to the service (`serverID`),
//   which also shows the dashboard banner; an id the store does not hold
//   shows a new record's defaults and stores nothing;
// - the role tabs (main, secondary) choose whose printer, calibration and
//   test page the rest of the screen shows;
// - three sliders set the role's scale (50…150 %) and offsets (−50…50),
//   each step written whole to PrinterStore, which keeps it in the user
//   defaults; "Reset" puts the role back to the identity;
// - the preview draws the page W × H and the print area at
//   x = W h/100 + (W − W s)/2, y = H v/100 + (H − H s)/2, max(1, W s) ×
//   max(1, H s), s = scale/100, unclipped;
// - "Print Test Page" prints a 1200 × 1800 test page on the role through
//   PrintService and shows the spinner until one second after the tap.
// Stored values outside a slider's range show as they are until that slider
// moves; values that are not finite are shown as the identity's. GUI thread.
class PrintSettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString eventID READ eventIDText WRITE setEventIDText NOTIFY eventIDChanged)
    Q_PROPERTY(bool showsBanner READ showsBanner NOTIFY eventChanged)
    Q_PROPERTY(bool printAutomatically READ printAutomatically NOTIFY eventChanged)
    Q_PROPERTY(bool automaticPrintEnabled READ automaticPrintEnabled NOTIFY eventChanged)
    Q_PROPERTY(int selectedRole READ selectedRoleIndex WRITE setSelectedRoleIndex NOTIFY selectedRoleChanged)
    Q_PROPERTY(QString selectedRoleName READ selectedRoleName NOTIFY selectedRoleChanged)
    Q_PROPERTY(QStringList roleTabTitles READ roleTabTitles CONSTANT)
    Q_PROPERTY(bool showsSecondaryCaption READ showsSecondaryCaption NOTIFY selectedRoleChanged)
    Q_PROPERTY(double scale READ scale NOTIFY calibrationChanged)
    Q_PROPERTY(double horizontalOffset READ horizontalOffset NOTIFY calibrationChanged)
    Q_PROPERTY(double verticalOffset READ verticalOffset NOTIFY calibrationChanged)
    Q_PROPERTY(QString scaleLabel READ scaleLabel NOTIFY calibrationChanged)
    Q_PROPERTY(QString horizontalLabel READ horizontalLabel NOTIFY calibrationChanged)
    Q_PROPERTY(QString verticalLabel READ verticalLabel NOTIFY calibrationChanged)
    Q_PROPERTY(double previewWidth READ previewWidth WRITE setPreviewWidth NOTIFY previewChanged)
    Q_PROPERTY(double previewHeight READ previewHeight WRITE setPreviewHeight NOTIFY previewChanged)
    Q_PROPERTY(QRectF printArea READ printArea NOTIFY previewChanged)
    Q_PROPERTY(bool canPrintTestPage READ canPrintTestPage NOTIFY printerChanged)
    Q_PROPERTY(bool isPrintingTestPage READ isPrintingTestPage NOTIFY isPrintingTestPageChanged)

public:
    // What a test page print does; PrintService by default.
    using TestPagePrinter = std::function<void(PrinterRole)>;

    explicit PrintSettingsViewModel(QObject* parent = nullptr);
    // `printers` null: PrinterStore::shared().
    explicit PrintSettingsViewModel(PrinterStore* printers, QObject* parent = nullptr);

    EventStore* store() const;
    void setStore(EventStore* store);
    QString eventIDText() const;
    void setEventIDText(const QString& text);
    void setEventID(const QUuid& id);
    PrinterStore& printers() const { return *m_printers; }

    BoothEvent event() const;
    bool showsBanner() const { return event().serverID.has_value(); }
    bool printAutomatically() const { return event().printAutomatically; }
    bool automaticPrintEnabled() const { return !showsBanner(); }
    Q_INVOKABLE void setPrintAutomatically(bool on);

    PrinterRole selectedRole() const { return m_role; }
    void setSelectedRole(PrinterRole role);
    int selectedRoleIndex() const;
    void setSelectedRoleIndex(int index);
    QString selectedRoleName() const { return rawValue(m_role); }
    // The roles' titles in capitals, in the roles' order.
    static QStringList roleTabTitles();
    bool showsSecondaryCaption() const { return m_role == PrinterRole::secondary; }

    // The selected role's calibration, as shown.
    PrinterCalibration calibration() const;
    double scale() const { return calibration().scale; }
    double horizontalOffset() const { return calibration().horizontalOffset; }
    double verticalOffset() const { return calibration().verticalOffset; }
    QString scaleLabel() const { return valueLabel(scale(), QStringLiteral("%")); }
    QString horizontalLabel() const { return valueLabel(horizontalOffset(), QString()); }
    QString verticalLabel() const { return valueLabel(verticalOffset(), QString()); }
    // One slider step: only its own field changes, to the value within the
    // slider's range, and the whole calibration is stored.
    Q_INVOKABLE void setScale(double value);
    Q_INVOKABLE void setHorizontalOffset(double value);
    Q_INVOKABLE void setVerticalOffset(double value);
    Q_INVOKABLE void resetCalibration();

    double previewWidth() const { return m_previewWidth; }
    void setPreviewWidth(double width);
    double previewHeight() const { return m_previewHeight; }
    void setPreviewHeight(double height);
    QRectF printArea() const { return printArea(m_previewWidth, m_previewHeight, calibration()); }

    bool canPrintTestPage() const;
    bool isPrintingTestPage() const { return m_isPrintingTestPage; }
    Q_INVOKABLE void printTestPage();

    void setTestPagePrinter(TestPagePrinter printer) { m_testPagePrinter = std::move(printer); }
    // How long the spinner stays after a tap (1 s).
    void setBusyDuration(int ms) { m_busyDuration = ms; }

    // --- pure rules ----------------------------------------------------------
    // The print area on a W × H preview for a calibration.
    static QRectF printArea(double width, double height, const PrinterCalibration& calibration);
    // The value cut toward zero, then the suffix ("99%" for 99.5).
    static QString valueLabel(double value, const QString& suffix);
    // Fields that are not finite read as the identity's.
    static PrinterCalibration shown(const PrinterCalibration& stored);
    // A slider's value within its range: scale 50…150, offsets −50…50.
    static double scaleStep(double value) { return std::clamp(value, 50.0, 150.0); }
    static double offsetStep(double value) { return std::clamp(value, -50.0, 50.0); }
    static inline const QSizeF testPageSize{1200, 1800};

Q_SIGNALS:
    void storeChanged();
    void eventIDChanged();
    void eventChanged();
    void selectedRoleChanged();
    void calibrationChanged();
    void previewChanged();
    void printerChanged();
    void isPrintingTestPageChanged();

private:
    void writeCalibration(const std::function<void(PrinterCalibration&)>& change);
    void setIsPrintingTestPage(bool busy);

    PrinterStore* m_printers;
    QPointer<EventStore> m_store;
    QMetaObject::Connection m_storeConnection;
    QUuid m_eventID;
    PrinterRole m_role = PrinterRole::main;
    double m_previewWidth = 0;
    double m_previewHeight = 140;
    bool m_isPrintingTestPage = false;
    int m_busyDuration = 1000;
    TestPagePrinter m_testPagePrinter;
};
