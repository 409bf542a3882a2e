// The paper format and print quality of the selected printer role: what the
// printer offers (detected), narrowed to the event's templates, and the
// operator's choice, kept on this computer.

#include "EventPrintingSettingsTabModel.h"

#include "Printing/AirPrintDiscovery.h"
#include "Printing/PrinterCapabilitiesDiscovery.h"
#include "Printing/PrinterStore.h"
#include "Settings/PrintSetupRules.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <algorithm>

namespace {

// A keyword travels as an IPP keyword and a CUPS option.
constexpr qsizetype maximumKeywordBytes = 255;

// Tells whether capabilities came from the printer itself. An absent source equals neither value,
// so a role with nothing detected gives false.
bool readFromPrinter(const std::optional<PrinterCapabilitiesSource>& source) {
    return source == PrinterCapabilitiesSource::cupsPPD || source == PrinterCapabilitiesSource::mediaSupportedOnly;
}

QVariantMap optionOf(const QString& value, const QString& title) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
}

}  // namespace

PrinterCapabilities EventPrintingSettingsTabModel::capabilities() const { return m_printers->capabilities(m_role); }

PrinterPrintOptions EventPrintingSettingsTabModel::printOptions() const { return m_printers->printOptions(m_role); }

QList<double> EventPrintingSettingsTabModel::targetAspectRatios() const {
    return PrintSetupRules::targetAspectRatios(assignedTemplates());
}

// Narrows the stored formats by the aspect ratios of the event's templates. The paper rows, the
// single format label and the automatic choice in storeDetected all use this list, so they agree
// on what fits.
QList<PrinterMediaOption> EventPrintingSettingsTabModel::matchingMediaOptions() const {
    return PrintSetupRules::matchingMediaOptions(capabilities().mediaOptions, targetAspectRatios());
}

void EventPrintingSettingsTabModel::setPrintOptions(const PrinterPrintOptions& options) {
    const PrinterRole role = m_role;
    if (role == PrinterRole::secondary)
        m_printers->setSecondaryPrintOptions(options);
    else
        m_printers->setMainPrintOptions(options);
    // The options are read back from the store before saving, so what is saved is what the store
    // holds after the setter, not the argument. The role is taken once at the top so that the
    // setter and the save concern the same printer.
    PrinterStore::savePrintOptions(m_printers->printOptions(role), role);
}

void EventPrintingSettingsTabModel::startRedetect() { redetectCapabilities(); }

// No lambdas or temporaries live across the suspension points (g++ 12
// mishandles those): every awaited task is a named local.
QCoro::Task<void> EventPrintingSettingsTabModel::redetectCapabilities() {
    // The role is fixed here because m_role may change while the lookups below wait. Together with
    // the generation number it later tells whether the result is still wanted.
    const PrinterRole role = m_role;
    const quint64 generation = ++m_detectGeneration;
    ++m_detectionsRunning;
    Q_EMIT paperChanged();
    QPointer<EventPrintingSettingsTabModel> self(this);

    // The stored URL is the starting point. A printer with a service name gets a live lookup as
    // well, and its answer replaces the URL; if nothing resolves, the stored one is used.
    std::optional<QUrl> url = m_printers->ippURL(role);
    const std::optional<QString> service = m_printers->airPrintServiceName(role);
    if (service) {
        QCoro::Task<std::optional<AirPrintEndpoint>> resolving =
            AirPrintDiscovery::shared().resolveLiveEndpoint(*service, m_timing.bonjourResolve);
        const std::optional<AirPrintEndpoint> endpoint = co_await resolving;
        if (!self) co_return;
        if (endpoint) url = endpoint->printerURL();
    }
    // Spares the query when a newer run or a change of role has overtaken this one during the
    // lookup. With no URL at all, the stored capabilities are left untouched.
    if (url && isCurrentDetection(role, generation)) {
        QCoro::Task<PrinterCapabilities> discovering =
            PrinterCapabilitiesDiscovery::discover(*url, m_printers->printerName(role));
        PrinterCapabilities found = co_await discovering;
        if (!self) co_return;
        // Tested a second time, because the query is another wait in which a newer run may have
        // started or the role may have changed.
        if (isCurrentDetection(role, generation)) storeDetected(role, std::move(found));
    }
    // Overtaken runs and runs without a URL come through here too, giving back the one they added
    // to the count. Otherwise the tab would go on showing a detection.
    --m_detectionsRunning;
    Q_EMIT paperChanged();
}

bool EventPrintingSettingsTabModel::isCurrentDetection(PrinterRole role, quint64 generation) const {
    return generation == m_detectGeneration && role == m_role;
}

// Stores the result of a detection and may then pick a paper. The role must still be the selected
// one, because matchingMediaOptions and setPrintOptions work on m_role rather than on this
// argument.
void EventPrintingSettingsTabModel::storeDetected(PrinterRole role, PrinterCapabilities found) {
    // Finding nothing never discards formats read from the printer before.
    const PrinterCapabilities stored = m_printers->capabilities(role);
    // Only formats that were read from the printer are worth keeping. Without them the unsupported
    // result itself is stored, and it is what brings up the note in the tab.
    if (found.source == PrinterCapabilitiesSource::unsupported && readFromPrinter(stored.source)) found = stored;
    m_printers->setCapabilities(found, role);
    // A paper is picked automatically only for this source; with cupsPPD the operator's options
    // stay as they are.
    if (found.source != PrinterCapabilitiesSource::mediaSupportedOnly) return;
    // The only fitting format is chosen unless the role's paper is one the
    // printer lists.
    const QList<PrinterMediaOption> fitting = matchingMediaOptions();
    PrinterPrintOptions options = m_printers->printOptions(role);
    const bool listed = options.mediaKeyword &&
                        std::any_of(found.mediaOptions.cbegin(), found.mediaOptions.cend(),
                                    [&](const PrinterMediaOption& o) { return o.keyword == *options.mediaKeyword; });
    // Say the printer lists A, B and C and only B fits the templates. A stored C is kept, because
    // the printer lists it; a stored X, or no choice at all, becomes B. With two fitting formats
    // nothing is picked.
    if (fitting.size() == 1 && !listed) {
        options.mediaKeyword = fitting.first().keyword;
        setPrintOptions(options);
    }
}

bool EventPrintingSettingsTabModel::paperShowsUnsupportedNote() const {
    return capabilities().source == PrinterCapabilitiesSource::unsupported && !isDiscoveringCapabilities();
}

QString EventPrintingSettingsTabModel::paperStatusLine() const {
    if (isDiscoveringCapabilities()) return QStringLiteral("Detecting printer's paper formats…");
    const std::optional<PrinterCapabilitiesSource> source = capabilities().source;
    // Nothing is said before a first detection has stored a source, nor for cupsPPD.
    if (!source || *source == PrinterCapabilitiesSource::cupsPPD) return {};
    if (*source == PrinterCapabilitiesSource::mediaSupportedOnly)
        return QStringLiteral("These are the paper sizes this printer reports. The chosen size is sent with each "
                              "print; the printer still prints with its own quality settings.");
    return QStringLiteral("Couldn't detect this printer's real paper settings, so nothing below is confirmed to work "
                          "yet — printing will keep using the normal print dialog until a format is actually "
                          "detected. Try \"Re-detect\", or check the printer's network connection.");
}

// True exactly when paperStatusLine returns its last text, the one about failed detection. The
// conditions of the two methods have to be changed together.
bool EventPrintingSettingsTabModel::paperStatusIsError() const {
    if (isDiscoveringCapabilities()) return false;
    const std::optional<PrinterCapabilitiesSource> source = capabilities().source;
    return source && *source != PrinterCapabilitiesSource::cupsPPD &&
           *source != PrinterCapabilitiesSource::mediaSupportedOnly;
}

QString EventPrintingSettingsTabModel::paperChoice() const {
    const QList<PrinterMediaOption> fitting = matchingMediaOptions();
    // An empty list counts as "none" only once detection is over; while it runs, the answer is
    // "list", so the tab doesn't claim that nothing fits too early.
    if (fitting.isEmpty() && !isDiscoveringCapabilities()) return QStringLiteral("none");
    // A lone format is shown as "single" only when the printer reported its sizes, the case in
    // which storeDetected may have picked it already. A lone cupsPPD format is still offered as a
    // list.
    if (capabilities().source == PrinterCapabilitiesSource::mediaSupportedOnly && fitting.size() == 1)
        return QStringLiteral("single");
    return QStringLiteral("list");
}

QString EventPrintingSettingsTabModel::singleFormatLabel() const {
    const QList<PrinterMediaOption> fitting = matchingMediaOptions();
    return fitting.size() == 1 ? fitting.first().label : QString();
}

QVariantList EventPrintingSettingsTabModel::paperRows() const {
    QVariantList rows;
    for (const PrinterMediaOption& option : matchingMediaOptions()) rows.append(optionOf(option.keyword, option.label));
    return rows;
}

QString EventPrintingSettingsTabModel::paperSelection() const { return printOptions().mediaKeyword.value_or(QString()); }

bool EventPrintingSettingsTabModel::showsEnterManually() const {
    return capabilities().source != PrinterCapabilitiesSource::mediaSupportedOnly;
}

void EventPrintingSettingsTabModel::setManualMediaKeyword(const QString& text) {
    // Unchanged text emits nothing, so a field bound to this value can write it back without
    // starting a loop of signals.
    if (text == m_manualMediaKeyword) return;
    m_manualMediaKeyword = text;
    Q_EMIT paperChanged();
}

void EventPrintingSettingsTabModel::choosePaper(const QString& keyword) {
    // Starts from the stored options, so the quality choice survives a change of paper.
    // chooseQuality keeps the paper in the same way.
    PrinterPrintOptions options = printOptions();
    options.mediaKeyword = keyword;
    setPrintOptions(options);
}

void EventPrintingSettingsTabModel::chooseQuality(const QString& keyword) {
    PrinterPrintOptions options = printOptions();
    options.qualityKeyword = keyword;
    setPrintOptions(options);
}

void EventPrintingSettingsTabModel::toggleManualEntry() {
    m_showManualMediaEntry = !m_showManualMediaEntry;
    Q_EMIT paperChanged();
}

bool EventPrintingSettingsTabModel::isUsableKeyword(const QString& keyword) {
    // The limit counts UTF-8 bytes, not characters: 200 letters "ä" take 400 bytes and are
    // refused.
    if (keyword.isEmpty() || keyword.toUtf8().size() > maximumKeywordBytes) return false;
    // Control characters include tabs and line breaks, which trimming removes only at the ends of
    // the text.
    for (QChar c : keyword)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

bool EventPrintingSettingsTabModel::useManualKeyword() {
    // Text made of spaces alone becomes empty here and is refused. On refusal the typed text and
    // the open field stay, so the operator can correct the entry.
    const QString keyword = m_manualMediaKeyword.trimmed();
    if (!isUsableKeyword(keyword)) return false;
    PrinterPrintOptions options = printOptions();
    options.mediaKeyword = keyword;
    setPrintOptions(options);
    m_showManualMediaEntry = false;
    m_manualMediaKeyword.clear();
    Q_EMIT paperChanged();
    return true;
}

void EventPrintingSettingsTabModel::useStandardAirPrint() { setPrintOptions(PrinterPrintOptions::none()); }

bool EventPrintingSettingsTabModel::qualitySectionShown() const {
    // The exact opposite of paperShowsUnsupportedNote, so either the quality section or the note
    // is shown, not both.
    return !(capabilities().source == PrinterCapabilitiesSource::unsupported && !isDiscoveringCapabilities());
}

QVariantList EventPrintingSettingsTabModel::qualityRows() const {
    QVariantList rows;
    for (const QString& keyword : capabilities().qualityOptions)
        rows.append(optionOf(keyword, PrinterCapabilitiesDiscovery::humanizeQualityKeyword(keyword)));
    return rows;
}

QString EventPrintingSettingsTabModel::qualitySelection() const {
    return printOptions().qualityKeyword.value_or(QString());
}
