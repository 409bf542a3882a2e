// Any bytes as a printer's answer: an IPP reply to each of the three parsers
// (and the status mapping), and PPD text to the page-size, choice and media
// readers. Every one gives a result, partial or empty, and never fails.

#include "Model/PrinterCapabilities.h"
#include "Printing/IPPClient.h"
#include "Printing/PrinterCapabilitiesDiscovery.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    const std::optional<IPPClient::ParsedResponse> job = IPPClient::parse(bytes);
    if (size >= 8 && !job) __builtin_trap();
    const IPPClient::AttributeValues all = IPPClient::parseAllValues(bytes);
    const PrinterStatusInfo status = IPPClient::statusInfo(all);
    (void)status.stateText();
    (void)status.isReady();
    (void)status.isSupplyLow();

    const IPPClient::AttributeValues lists = IPPClient::parseAttributeLists(bytes);
    const QList<PrinterMediaOption> media =
        PrinterCapabilitiesDiscovery::mediaOptionsFromSupported(lists.value(QStringLiteral("media-supported")));
    for (const PrinterMediaOption& option : media) (void)option.aspectRatio();

    const QString ppd = IPPClient::ppdText(bytes);
    PrinterCapabilities capabilities;
    capabilities.mediaOptions = PrinterCapabilitiesDiscovery::parsePageSizes(ppd);
    capabilities.qualityOptions = PrinterCapabilitiesDiscovery::parseKeywordChoices(ppd, QStringLiteral("StpPrintSpeed"));
    for (const QString& quality : capabilities.qualityOptions)
        (void)PrinterCapabilitiesDiscovery::humanizeQualityKeyword(quality);
    // What discovery finds is stored as JSON and read back unchanged.
    if (!(PrinterCapabilities::fromJson(capabilities.toJson()) == capabilities)) __builtin_trap();
    (void)PrinterCapabilitiesDiscovery::parsePWGMedia(ppd.left(256));
    return 0;
}
