// The selected printer's alignment and colour on the printing tab: read
// from and written at once to PrinterStore.

#include "EventPrintingSettingsTabModel.h"

#include "Printing/PrinterStore.h"

#include <QVariantMap>

// Serves the selected role's calibration to the view as maps keyed by field name, and takes edits
// back under the same names. The model keeps no copy: each read asks the store for the role
// selected at that moment. Field edits and the colour reset both go through writeCalibration().
PrinterCalibration EventPrintingSettingsTabModel::calibration() const { return m_printers->calibration(m_role); }

QVariantMap EventPrintingSettingsTabModel::calibrationValues() const {
    const PrinterCalibration c = calibration();
    return {{QStringLiteral("scale"), c.scale},
            {QStringLiteral("horizontalOffset"), c.horizontalOffset},
            {QStringLiteral("verticalOffset"), c.verticalOffset},
            {QStringLiteral("warmth"), c.warmth},
            {QStringLiteral("brightness"), c.brightness},
            {QStringLiteral("sharpness"), c.sharpness},
            {QStringLiteral("autoCorrect"), c.autoCorrect}};
}

// There is no text for autoCorrect, which is a switch. Fractions are cut, not rounded: a scale of
// 104.9 shows as "104%".
QVariantMap EventPrintingSettingsTabModel::calibrationTexts() const {
    const PrinterCalibration c = calibration();
    const QString percent = QStringLiteral("%");
    return {{QStringLiteral("scale"), truncatedText(c.scale, percent)},
            {QStringLiteral("horizontalOffset"), truncatedText(c.horizontalOffset, percent)},
            {QStringLiteral("verticalOffset"), truncatedText(c.verticalOffset, percent)},
            {QStringLiteral("warmth"), truncatedText(c.warmth)},
            {QStringLiteral("brightness"), truncatedText(c.brightness)},
            {QStringLiteral("sharpness"), truncatedText(c.sharpness)}};
}

// Starting from the stored value keeps the fields that `change` leaves alone; a fresh
// PrinterCalibration would reset them.
void EventPrintingSettingsTabModel::writeCalibration(const std::function<void(PrinterCalibration&)>& change) {
    // Read the whole stored value, change one part, write it back whole.
    PrinterCalibration next = m_printers->calibration(m_role);
    change(next);
    m_printers->setCalibration(next, m_role);
}

void EventPrintingSettingsTabModel::setCalibrationField(const QString& field, const QVariant& value) {
    if (field == QLatin1String("autoCorrect")) {
        // Only a real bool passes, since toBool() would also turn numbers and texts into one.
        if (value.typeId() != QMetaType::Bool) return;
        const bool on = value.toBool();
        writeCalibration([on](PrinterCalibration& c) { c.autoCorrect = on; });
        return;
    }
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (!isNumber || value.typeId() == QMetaType::QString || value.typeId() == QMetaType::Bool) return;
    double PrinterCalibration::*member = nullptr;
    if (field == QLatin1String("scale")) member = &PrinterCalibration::scale;
    else if (field == QLatin1String("horizontalOffset")) member = &PrinterCalibration::horizontalOffset;
    else if (field == QLatin1String("verticalOffset")) member = &PrinterCalibration::verticalOffset;
    else if (field == QLatin1String("warmth")) member = &PrinterCalibration::warmth;
    else if (field == QLatin1String("brightness")) member = &PrinterCalibration::brightness;
    else if (field == QLatin1String("sharpness")) member = &PrinterCalibration::sharpness;
    // An unknown name leaves the pointer null; returning here avoids dereferencing it and skips
    // the store write.
    if (!member) return;
    writeCalibration([member, number](PrinterCalibration& c) { c.*member = number; });
}

void EventPrintingSettingsTabModel::resetColour() {
    writeCalibration([](PrinterCalibration& c) { c.resetColour(); });
}
