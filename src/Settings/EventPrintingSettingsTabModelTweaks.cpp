// The event's printer tweaks on the printing tab: scale, offsets, and the
// test page and alignment reset for the selected printer.

#include "EventPrintingSettingsTabModel.h"

#include "Printing/PrinterStore.h"

#include <QTimer>

#include <cmath>

namespace {

// A whole number held in a double as text: plain digits while it is small
// enough to be exact, else the shortest scientific form; never through an
// integer conversion.
QString printTweakWholeText(double whole) {
    if (!std::isfinite(whole)) return QString::number(whole);
    if (std::fabs(whole) < 1e15) return QString::number(whole + 0.0, 'f', 0);
    return QString::number(whole, 'g', 6);
}

}  // namespace

QString EventPrintingSettingsTabModel::scaleText(double printScale) {
    // std::round rounds halves away from zero; + 0.0 turns −0 into 0.
    return printTweakWholeText(std::round(printScale * 100.0) + 0.0) + QLatin1Char('%');
}

void EventPrintingSettingsTabModel::setPrintScale(double value) {
    editBody([value](PrintingSettingsUpdate& b) { b.printScale = value; });
}

void EventPrintingSettingsTabModel::stepHorizontalOffset(int direction) {
    editBody([direction](PrintingSettingsUpdate& b) {
        b.printHorizontalOffset = stepped(b.printHorizontalOffset, direction, -50, 50);
    });
}

void EventPrintingSettingsTabModel::stepVerticalOffset(int direction) {
    editBody([direction](PrintingSettingsUpdate& b) {
        b.printVerticalOffset = stepped(b.printVerticalOffset, direction, -50, 50);
    });
}

void EventPrintingSettingsTabModel::resetAlignment() { m_printers->resetCalibration(m_role); }

bool EventPrintingSettingsTabModel::canPrintTestPage() const { return hasPrinter() && !m_isPrintingTestPage; }

void EventPrintingSettingsTabModel::setIsPrintingTestPage(bool busy) {
    if (busy == m_isPrintingTestPage) return;
    m_isPrintingTestPage = busy;
    Q_EMIT testPageChanged();
}

void EventPrintingSettingsTabModel::printTestPage() {
    // Disabled while a page is on its way: a second tap would print twice.
    if (!canPrintTestPage()) return;
    setIsPrintingTestPage(true);
    const PrintingSettingsUpdate current = body();
    if (m_testPagePrinter)
        m_testPagePrinter(m_role, current.printScale, current.printHorizontalOffset, current.printVerticalOffset);
    QTimer::singleShot(m_timing.testPageHold, this, [this] { setIsPrintingTestPage(false); });
}

QString EventPrintingSettingsTabModel::truncatedText(double value, const QString& suffix) {
    return printTweakWholeText(std::trunc(value) + 0.0) + suffix;
}
