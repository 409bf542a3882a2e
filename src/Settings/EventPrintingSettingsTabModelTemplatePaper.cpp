// The per-template paper formats of the main printer: a switch per event
// and one override per template, kept on this computer.

#include "EventPrintingSettingsTabModel.h"

#include "Printing/PrinterMethodStore.h"
#include "Printing/PrinterStore.h"
#include "Settings/PrintSetupRules.h"

namespace {

// Builds the rows of the per-template paper list and stores the choices made in them. templateRows
// decides whether there is a list, then makes one row for each assigned template, from the
// printer's formats or, with USB, from the bridge's paper sizes. Each menu starts with an entry
// whose value is empty, which setTemplateMedia turns into "no override". Overrides are read and
// written under PrinterRole::main, so the list stays empty for the second printer.
QVariantMap menuItem(const QString& value, const QString& title) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
}

QVariantMap rowOf(const RemoteTemplate& design, const QString& currentText, const QVariantList& items) {
    return {{QStringLiteral("id"), design.id},
            {QStringLiteral("name"), design.name},
            {QStringLiteral("sizeText"), QString::number(design.width) + QStringLiteral("×") + QString::number(design.height)},
            {QStringLiteral("currentText"), currentText},
            {QStringLiteral("items"), items}};
}

}  // namespace

QList<RemoteTemplate> EventPrintingSettingsTabModel::assignedTemplates() const {
    // A list given to setAssignedTemplates wins even if it is empty; only an absent one leads to
    // the controller's templates.
    if (m_templates) return *m_templates;
    return m_controller ? m_controller->assignedTemplates() : QList<RemoteTemplate>{};
}

void EventPrintingSettingsTabModel::setAssignedTemplates(std::optional<QList<RemoteTemplate>> templates) {
    m_templates = std::move(templates);
    // Both signals are needed: the templates decide which rows there are and, through their aspect
    // ratios, which paper formats fit.
    Q_EMIT routingChanged();
    Q_EMIT paperChanged();
}

bool EventPrintingSettingsTabModel::perTemplateSectionShown() const {
    // A source that is absent is not "unsupported", so the section can show before the first
    // detection.
    return !assignedTemplates().isEmpty() && eventServiceID().has_value() &&
           capabilities().source != PrinterCapabilitiesSource::unsupported;
}

QString EventPrintingSettingsTabModel::usbPerTemplateText() const {
    if (!eventServiceID()) return QStringLiteral("Save this event to the server first, then its templates will be listed here.");
    if (assignedTemplates().isEmpty())
        return QStringLiteral("This event has no templates yet. Add templates to the event first (Interface settings), "
                              "then choose each one's paper size here.");
    return {};
}

QList<PrinterMediaOption> EventPrintingSettingsTabModel::mediaOptions(std::optional<double> ratio) const {
    return PrintSetupRules::mediaOptions(capabilities().mediaOptions, ratio);
}

QVariantMap EventPrintingSettingsTabModel::templateRow(const RemoteTemplate& design) const {
    const std::optional<QString> stored = m_routing->mediaOverride(PrinterRole::main, design.id);
    const QList<PrinterMediaOption> all = capabilities().mediaOptions;
    QString current = QStringLiteral("Printer default");
    if (stored) {
        // The raw keyword stands until a label is found, so an override the printer no longer
        // lists stays visible. The search covers all formats, not just those fitting this
        // template, so a choice with another aspect ratio still gets its label.
        current = *stored;
        for (const PrinterMediaOption& option : all) {
            if (option.keyword == *stored) {
                current = option.label;
                break;
            }
        }
    }
    QVariantList items{menuItem(QString(), QStringLiteral("Printer default"))};
    for (const PrinterMediaOption& option : mediaOptions(PrintSetupRules::aspect(design)))
        items.append(menuItem(option.keyword, option.label));
    return rowOf(design, current, items);
}

QVariantMap EventPrintingSettingsTabModel::usbTemplateRow(const RemoteTemplate& design) const {
    std::optional<QString> stored = m_routing->mediaOverride(PrinterRole::main, design.id);
    // An override may hold a keyword that is not a USB page size, for example one chosen under
    // AirPrint. It is dropped from this local copy only; the stored override stays and shows again
    // under AirPrint.
    if (stored && !USBPrinterBridge::isKnownPageSize(*stored)) stored.reset();
    const QList<QPair<QString, QString>> summary = USBPrinterBridge::settingsSummary();
    // Relies on the first summary row being the paper size, so the order of settingsSummary
    // matters here.
    const QString appSize = summary.isEmpty() ? QStringLiteral("4x6") : summary.first().second;
    const QString appSetting = QStringLiteral("Printer app setting (") + appSize + QLatin1Char(')');
    QVariantList items{menuItem(QString(), appSetting)};
    for (const USBPrinterBridge::PaperSize& size : USBPrinterBridge::paperSizes(PrintSetupRules::aspect(design)))
        items.append(menuItem(size.key, size.label));
    return rowOf(design, stored ? USBPrinterBridge::label(*stored) : appSetting, items);
}

QVariantList EventPrintingSettingsTabModel::templateRows() const {
    if (m_role != PrinterRole::main || !perTemplate() || !eventServiceID()) return {};
    const bool usb = usesUsbPrinter();
    // The section test looks at the detected capabilities, which the USB rows don't use, so it
    // applies to the other method only.
    if (!usb && !perTemplateSectionShown()) return {};
    QVariantList rows;
    for (const RemoteTemplate& design : assignedTemplates())
        rows.append(usb ? usbTemplateRow(design) : templateRow(design));
    return rows;
}

void EventPrintingSettingsTabModel::setTemplateMedia(const QString& templateID, const QString& value) {
    if (templateID.isEmpty()) return;
    m_routing->setMediaOverride(value.isEmpty() ? std::nullopt : std::optional<QString>(value), PrinterRole::main,
                                templateID);
}
