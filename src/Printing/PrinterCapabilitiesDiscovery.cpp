/*
 * Runs the lookup as a chain of coroutines. Each request step returns nullopt both when its
 * request throws and when the answer holds no usable paper size, so discover simply falls through
 * to the next. No state is kept between calls: each one asks again and stamps its record with the
 * current UTC time.
 */
#include "PrinterCapabilitiesDiscovery.h"

#include "Printing/IPPClient.h"

#include <QCoro/QCoroTask>

namespace PrinterCapabilitiesDiscovery {

// The URL is taken by value because a reference could dangle once the coroutine suspends at
// co_await.
QCoro::Task<std::optional<PrinterCapabilities>> discoverFromPPD(QUrl printerURL) {
    QString ppd;
    try {
        ppd = co_await IPPClient::getPPD(printerURL);
    } catch (...) {
        co_return std::nullopt;
    }
    PrinterCapabilities capabilities;
    capabilities.mediaOptions = parsePageSizes(ppd);
    // Paper sizes decide alone: a PPD with quality choices but no readable size still counts as no
    // answer.
    if (capabilities.mediaOptions.isEmpty()) co_return std::nullopt;
    capabilities.qualityOptions = parseKeywordChoices(ppd, QStringLiteral("StpPrintSpeed"));
    if (!capabilities.qualityOptions.isEmpty()) {
        capabilities.qualityJobAttribute = QStringLiteral("StpPrintSpeed");
    } else {
        capabilities.qualityOptions = parseKeywordChoices(ppd, QStringLiteral("cupsPrintQuality"));
        // Set even when this list is empty too, so a filled attribute name does not prove that
        // there are choices.
        capabilities.qualityJobAttribute = QStringLiteral("cupsPrintQuality");
    }
    capabilities.discoveredAt = QDateTime::currentDateTimeUtc();
    capabilities.source = PrinterCapabilitiesSource::cupsPPD;
    co_return capabilities;
}

QCoro::Task<std::optional<PrinterCapabilities>> discoverFromPrinterAttributes(QUrl printerURL) {
    IPPClient::AttributeValues attributes;
    const QStringList requested(QStringLiteral("media-supported"));
    try {
        attributes = co_await IPPClient::getPrinterAttributes(printerURL, requested);
    } catch (...) {
        co_return std::nullopt;
    }
    PrinterCapabilities capabilities;
    capabilities.mediaOptions = mediaOptionsFromSupported(attributes.value(QStringLiteral("media-supported")));
    if (capabilities.mediaOptions.isEmpty()) co_return std::nullopt;
    capabilities.discoveredAt = QDateTime::currentDateTimeUtc();
    capabilities.source = PrinterCapabilitiesSource::mediaSupportedOnly;
    co_return capabilities;
}

QCoro::Task<PrinterCapabilities> discover(QUrl printerURL, std::optional<QString> printerName) {
    if (std::optional<PrinterCapabilities> fromPPD = co_await discoverFromPPD(printerURL)) co_return *fromPPD;
    if (std::optional<PrinterCapabilities> fromIPP = co_await discoverFromPrinterAttributes(printerURL))
        co_return *fromIPP;
    if (printerName) {
        // Reached only after both requests gave nothing. The match is on a substring in any case,
        // so "Office-D70" is enough.
        const QString lower = printerName->toLower();
        if (lower.contains(QLatin1String("d70")) || lower.contains(QLatin1String("mitsubishi")))
            co_return builtInFallback();
    }
    PrinterCapabilities unsupported;
    unsupported.discoveredAt = QDateTime::currentDateTimeUtc();
    unsupported.source = PrinterCapabilitiesSource::unsupported;
    co_return unsupported;
}

}  // namespace PrinterCapabilitiesDiscovery
