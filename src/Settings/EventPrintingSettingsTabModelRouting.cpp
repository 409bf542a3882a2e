// The printing tab's print routing: how the second printer takes part, kept
// per event on this computer.

#include "EventPrintingSettingsTabModel.h"

#include "Printing/PrinterStore.h"

// Reads and changes the routing record of the current event, which m_routing looks up by the
// event's server ID. The getters fetch the record at each call, so no copy is held here that could
// go out of date. The setters pass a one-field edit to writeRouting, which loads the whole record,
// applies the edit and stores it, so the other fields keep their values. Without a controller or a
// server ID nothing is written.
std::optional<QString> EventPrintingSettingsTabModel::eventServiceID() const {
    if (!m_controller) return std::nullopt;
    return m_controller->event().serverID;
}

bool EventPrintingSettingsTabModel::secondaryEnabled() const { return m_routing->routing(eventServiceID()).secondaryEnabled; }

QString EventPrintingSettingsTabModel::secondaryMode() const { return m_routing->routing(eventServiceID()).secondaryMode; }

bool EventPrintingSettingsTabModel::perTemplate() const { return m_routing->routing(eventServiceID()).perTemplate; }

QVariantList EventPrintingSettingsTabModel::secondaryModeOptions() {
    return {QVariantMap{{QStringLiteral("value"), QStringLiteral("backup")}, {QStringLiteral("title"), QStringLiteral("Backup only")}},
            QVariantMap{{QStringLiteral("value"), QStringLiteral("copy")},
                        {QStringLiteral("title"), QStringLiteral("Print a copy on the second printer")}}};
}

bool EventPrintingSettingsTabModel::showsMissingSecondaryNote() const {
    const PrintRouting::EventRouting record = m_routing->routing(eventServiceID());
    // The note concerns copy mode only: with backup mode, a missing second printer is not
    // mentioned.
    return record.secondaryEnabled && record.secondaryMode == QLatin1String("copy") &&
           !m_printers->printerName(PrinterRole::secondary);
}

void EventPrintingSettingsTabModel::writeRouting(const std::function<void(PrintRouting::EventRouting&)>& edit) {
    const std::optional<QString> id = eventServiceID();
    if (!id) {
        // Nothing can be kept: the control goes back to what is stored.
        Q_EMIT routingChanged();
        return;
    }
    PrintRouting::EventRouting record = m_routing->routing(id);
    // The edit runs before this call returns, which is why setSecondaryMode may capture its
    // argument by reference.
    edit(record);
    m_routing->setRouting(record, *id);
}

void EventPrintingSettingsTabModel::setSecondaryEnabled(bool on) {
    writeRouting([on](PrintRouting::EventRouting& r) { r.secondaryEnabled = on; });
}

void EventPrintingSettingsTabModel::setSecondaryMode(const QString& mode) {
    writeRouting([&mode](PrintRouting::EventRouting& r) { r.secondaryMode = mode; });
}

void EventPrintingSettingsTabModel::setPerTemplate(bool on) {
    writeRouting([on](PrintRouting::EventRouting& r) { r.perTemplate = on; });
}
