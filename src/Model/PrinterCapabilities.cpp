/*
 * Converts paper sizes, the operator's choices and whole capability records to and from JSON,
 * using the same key names in both directions. Reading goes through a Json::Reader and writing
 * through a Json::Writer; a capabilities record decodes its paper sizes as a list and its source
 * through the vocabulary. The raw values of the source are therefore a stored format, and renaming
 * one would make earlier records fail to decode.
 */
#include "PrinterCapabilities.h"

#include "Core/Json.h"

double PrinterMediaOption::aspectRatio() const {
    // Only the divisor is tested: 288 by 432 points gives about 0.67, an unknown height gives 1,
    // and a zero width with a known height gives 0.
    return heightPoints > 0 ? widthPoints / heightPoints : 1.0;
}

PrinterMediaOption PrinterMediaOption::fromJson(const QJsonObject& object) {
    const Json::Reader reader(object);
    // The braces fill the struct by position, so the reads must follow the order of its fields.
    // Swapping the width and height reads would still compile and turn the paper sideways.
    return {reader.string(QStringLiteral("keyword")), reader.string(QStringLiteral("label")),
            reader.number(QStringLiteral("widthPoints")), reader.number(QStringLiteral("heightPoints"))};
}

QJsonObject PrinterMediaOption::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("keyword"), keyword)
        .set(QStringLiteral("label"), label)
        .set(QStringLiteral("widthPoints"), widthPoints)
        .set(QStringLiteral("heightPoints"), heightPoints)
        .object();
}

PrinterPrintOptions PrinterPrintOptions::fromJson(const QJsonObject& object) {
    const Json::Reader reader(object);
    return {reader.optString(QStringLiteral("mediaKeyword")), reader.optString(QStringLiteral("qualityKeyword"))};
}

QJsonObject PrinterPrintOptions::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("mediaKeyword"), mediaKeyword)
        .set(QStringLiteral("qualityKeyword"), qualityKeyword)
        .object();
}

QString rawValue(PrinterCapabilitiesSource source) {
    switch (source) {
    case PrinterCapabilitiesSource::cupsPPD: return QStringLiteral("cupsPPD");
    case PrinterCapabilitiesSource::mediaSupportedOnly: return QStringLiteral("mediaSupportedOnly");
    case PrinterCapabilitiesSource::builtInFallback: return QStringLiteral("builtInFallback");
    case PrinterCapabilitiesSource::manualEntry: return QStringLiteral("manualEntry");
    case PrinterCapabilitiesSource::unsupported: return QStringLiteral("unsupported");
    }
    return {};
}

PrinterCapabilities PrinterCapabilities::fromJson(const QJsonObject& object) {
    const Json::Reader reader(object);
    PrinterCapabilities capabilities;
    capabilities.mediaOptions = reader.list<PrinterMediaOption>(QStringLiteral("mediaOptions"));
    capabilities.qualityOptions = reader.stringList(QStringLiteral("qualityOptions"));
    capabilities.qualityJobAttribute = reader.optString(QStringLiteral("qualityJobAttribute"));
    capabilities.discoveredAt = reader.optReferenceDate(QStringLiteral("discoveredAt"));
    // A record without this key keeps an empty source; the vocabulary read, which rejects unknown
    // raw values, runs only when the key is there.
    if (reader.has(QStringLiteral("source")))
        capabilities.source = VocabularyJson::read<PrinterCapabilitiesSource>(reader, QStringLiteral("source"));
    return capabilities;
}

QJsonObject PrinterCapabilities::toJson() const {
    Json::Writer writer;
    writer.set(QStringLiteral("mediaOptions"), mediaOptions)
        .set(QStringLiteral("qualityOptions"), qualityOptions)
        .set(QStringLiteral("qualityJobAttribute"), qualityJobAttribute)
        .setReferenceDate(QStringLiteral("discoveredAt"), discoveredAt);
    // The optional must be tested before it is dereferenced for its raw value.
    if (source) writer.set(QStringLiteral("source"), rawValue(*source));
    return writer.object();
}
