#pragma once

#include "Model/PrinterRole.h"
#include "Printing/PrinterCalibration.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class PrinterStore;

// The printer block of the event action sheet: this device's printers, not
// the event's, so it stays usable while the sheet's tabs are read-only.
// - the role picker ("Main Printer", "Secondary Printer"), main first each
//   time the sheet is built; the secondary role shows the failover note;
// - three sliders on the role's calibration, each step stored whole through
//   PrinterStore (its other fields kept): Scale 50…150 ("%"), Horizontal and
//   Vertical −50…50, a step clamped to its slider's range; labels are the
//   stored value cut toward zero, also outside the range (a stored 1000
//   reads "1000%" until the slider moves), a value that is not finite shows
//   as 0;
// - the preview marker on a W × H box: (W s) × (H s), at least 1 × 1,
//   centred and moved right by W h/100 and down by H v/100, s = scale/100
//   (a value that is not finite draws as the identity's);
// - Reset puts the role back to the identity, colour fields included;
// - "Print Test Page" (only with a printer chosen for the role) prints a
//   1200 × 1800 test page on the role, no gallery link, QR "off", scale 1,
//   offsets 0, and shows the spinner until one second after each press.
// GUI thread.
class EventPrinterSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by EventActionSheetViewModel.")
    Q_PROPERTY(int role READ roleIndex WRITE setRoleIndex NOTIFY roleChanged)
    Q_PROPERTY(QString roleName READ roleName NOTIFY roleChanged)
    Q_PROPERTY(QStringList roleTitles READ roleTitles CONSTANT)
    Q_PROPERTY(bool showsSecondaryNote READ showsSecondaryNote NOTIFY roleChanged)
    Q_PROPERTY(double scale READ scale NOTIFY calibrationChanged)
    Q_PROPERTY(double horizontalOffset READ horizontalOffset NOTIFY calibrationChanged)
    Q_PROPERTY(double verticalOffset READ verticalOffset NOTIFY calibrationChanged)
    Q_PROPERTY(QString scaleLabel READ scaleLabel NOTIFY calibrationChanged)
    Q_PROPERTY(QString horizontalLabel READ horizontalLabel NOTIFY calibrationChanged)
    Q_PROPERTY(QString verticalLabel READ verticalLabel NOTIFY calibrationChanged)
    Q_PROPERTY(QSizeF previewSize READ previewSize WRITE setPreviewSize NOTIFY previewChanged)
    Q_PROPERTY(QRectF marker READ marker NOTIFY previewChanged)
    Q_PROPERTY(bool canPrintTestPage READ canPrintTestPage NOTIFY printerChanged)
    Q_PROPERTY(bool isPrintingTestPage READ isPrintingTestPage NOTIFY isPrintingTestPageChanged)
public:
    using TestPagePrinter = std::function<void(PrinterRole)>;

    // `printers` null: PrinterStore::shared().
    explicit EventPrinterSectionModel(PrinterStore* printers, QObject* parent = nullptr);

    PrinterRole role() const { return m_role; }
    void setRole(PrinterRole role);
    int roleIndex() const;
    void setRoleIndex(int index);
    QString roleName() const { return rawValue(m_role); }
    static QStringList roleTitles();
    bool showsSecondaryNote() const { return m_role == PrinterRole::secondary; }

    // The role's calibration as stored.
    PrinterCalibration calibration() const;
    double scale() const { return calibration().scale; }
    double horizontalOffset() const { return calibration().horizontalOffset; }
    double verticalOffset() const { return calibration().verticalOffset; }
    QString scaleLabel() const;
    QString horizontalLabel() const;
    QString verticalLabel() const;
    Q_INVOKABLE void setScale(double value);
    Q_INVOKABLE void setHorizontalOffset(double value);
    Q_INVOKABLE void setVerticalOffset(double value);
    Q_INVOKABLE void resetCalibration();

    QSizeF previewSize() const { return m_previewSize; }
    void setPreviewSize(QSizeF size);
    QRectF marker() const;

    bool canPrintTestPage() const;
    bool isPrintingTestPage() const { return m_isPrintingTestPage; }
    Q_INVOKABLE void printTestPage();

    void setTestPagePrinter(TestPagePrinter printer) { m_testPagePrinter = std::move(printer); }
    // How long the spinner stays after a press (1 s).
    int busyDuration() const { return m_busyDuration; }
    void setBusyDuration(int ms) { m_busyDuration = ms; }

    static constexpr double scaleMinimum = 50;
    static constexpr double scaleMaximum = 150;
    static constexpr double offsetLimit = 50;
    static inline const QSizeF testPageSize{1200, 1800};

Q_SIGNALS:
    void roleChanged();
    void calibrationChanged();
    void previewChanged();
    void printerChanged();
    void isPrintingTestPageChanged();

private:
    void write(double PrinterCalibration::*field, double value);
    void setIsPrintingTestPage(bool busy);

    PrinterStore* m_printers;
    PrinterRole m_role = PrinterRole::main;
    QSizeF m_previewSize{0, 120};
    bool m_isPrintingTestPage = false;
    int m_busyDuration = 1000;
    TestPagePrinter m_testPagePrinter;
};
