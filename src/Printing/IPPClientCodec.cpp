// The IPP message encoding and the three reply parsers of IPPClient: no
// network, so the fuzz target and the benchmark build them on their own.
//
// Every parser reads the same framing: bytes 2-3 are the status-code, bytes
// 0-1 (version) and 4-7 (request id) are ignored, then from offset 8 one tag
// byte at a time. A delimiter tag is one byte; an attribute is a 2-byte name
// length, the name, a 2-byte value length and the value (big-endian lengths).
// When a length runs past the end the parser stops with what it has. A name
// that is not valid UTF-8 counts as empty, and an empty name makes the value
// an additional value of the attribute before it.
//
//   parse                Print-Job replies. Stops at 0x03 and at any tag it
//                        does not read; skips 0x00-0x02 and 0x04-0x0F; reads
//                        0x21 0x23 0x41 0x42 0x44 0x45 0x47 0x48 0x49 and keeps
//                        "status-message" (0x41) and "job-id" (0x21, exactly
//                        four bytes, else cleared); the last occurrence wins.
//   parseAllValues       Status replies. Stops at 0x03; skips 0x00-0x02 and
//                        0x04-0x0F, forgetting the current name; keeps every
//                        tag from 0x10: integers and enums of four bytes as
//                        decimal text (else the empty text), other values as
//                        UTF-8 text (the empty text when invalid).
//   parseAttributeLists  Attribute lists. Stops at 0x03 and at any tag it does
//                        not read; skips 0x00 and 0x04-0x0F, and 0x01 and 0x02
//                        forgetting the current name; reads the tags `parse`
//                        reads and keeps keyword, uri and enum values as the
//                        UTF-8 text of their bytes (an enum's four raw bytes).

#include "IPPClient.h"

#include <QMutex>
#include <QStringDecoder>

#include <limits>

namespace {

// ---- Encoding ----

void appendUint16(QByteArray& out, quint16 value) {
    out.append(char(value >> 8));
    out.append(char(value & 0xFF));
}

void appendInt32(QByteArray& out, qint32 value) {
    const quint32 bits = quint32(value);
    out.append(char(bits >> 24));
    out.append(char((bits >> 16) & 0xFF));
    out.append(char((bits >> 8) & 0xFF));
    out.append(char(bits & 0xFF));
}

// One attribute; an empty name makes it an additional value of the one
// before. Lengths are two bytes, so longer names and values cannot be
// carried: the request is refused rather than sent damaged.
void appendIPPAttribute(QByteArray& out, IPPClient::Tag tag, const QByteArray& name, const QByteArray& value) {
    constexpr qsizetype limit = 0xFFFF;
    if (name.size() > limit || value.size() > limit) throw IPPError::invalidPrinterURL();
    out.append(char(tag));
    appendUint16(out, quint16(name.size()));
    out.append(name);
    appendUint16(out, quint16(value.size()));
    out.append(value);
}

void appendIPPAttribute(QByteArray& out, IPPClient::Tag tag, const char* name, const QString& value) {
    appendIPPAttribute(out, tag, QByteArray(name), value.toUtf8());
}

// ---- Decoding ----

// The text of UTF-8 bytes, or none when they are not valid UTF-8.
std::optional<QString> strictUtf8(QByteArrayView bytes) {
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size && uchar(data[i]) < 0x80) ++i;
    if (i == size) return QString::fromLatin1(data, size);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

QString utf8OrEmpty(QByteArrayView bytes) { return strictUtf8(bytes).value_or(QString()); }

// Walks a reply body attribute by attribute.
class IPPReplyReader {
public:
    explicit IPPReplyReader(QByteArrayView body)
        : m_data(reinterpret_cast<const uchar*>(body.data())), m_size(body.size()) {}

    bool hasHeader() const { return m_size >= 8; }
    quint16 statusCode() const { return quint16((m_data[2] << 8) | m_data[3]); }

    // The next tag byte, or none at the end of the body.
    std::optional<quint8> nextTag() {
        if (m_position >= m_size) return std::nullopt;
        return m_data[m_position++];
    }

    // The attribute after a value tag; false when a length runs past the end.
    bool readAttribute(QByteArrayView& name, QByteArrayView& value) {
        return readField(name) && readField(value);
    }

private:
    bool readField(QByteArrayView& field) {
        if (m_size - m_position < 2) return false;
        const qsizetype length = (m_data[m_position] << 8) | m_data[m_position + 1];
        m_position += 2;
        if (length > m_size - m_position) return false;
        field = QByteArrayView(m_data + m_position, length);
        m_position += length;
        return true;
    }

    const uchar* m_data;
    qsizetype m_size;
    qsizetype m_position = 8;
};

bool isReadValueTag(quint8 tag) {
    switch (tag) {
    case 0x21: case 0x23: case 0x41: case 0x42: case 0x44: case 0x45: case 0x47: case 0x48: case 0x49:
        return true;
    default:
        return false;
    }
}

bool isDelimiterTag(quint8 tag) { return tag <= 0x0F; }

// What a parser does with a tag byte.
enum class IPPTagRule { stop, skip, skipAndForget, read };

// Walks a reply's attributes from offset 8: `rule` decides for each tag,
// `forget` runs for the skipped tags that forget the current name, and
// `read(tag, name, value)` gets each attribute read. A length that runs past
// the end stops the walk.
template <typename Rule, typename Forget, typename Read>
void walkIPPReply(IPPReplyReader& reader, Rule rule, Forget forget, Read read) {
    while (const std::optional<quint8> tag = reader.nextTag()) {
        switch (rule(*tag)) {
        case IPPTagRule::stop: return;
        case IPPTagRule::skip: continue;
        case IPPTagRule::skipAndForget: forget(); continue;
        case IPPTagRule::read: break;
        }
        QByteArrayView name, value;
        if (!reader.readAttribute(name, value)) return;
        read(*tag, name, value);
    }
}

// Tracks the attribute that additional values belong to. A name gets its
// entry with its first kept value, so names without kept values never show.
class IPPValueCollector {
public:
    explicit IPPValueCollector(IPPClient::AttributeValues& values) : m_values(values) {}

    void forget() {
        m_current.clear();
        m_list = nullptr;
    }
    // Call for every attribute read: a non-empty name becomes the current one.
    void attributeRead(QByteArrayView rawName) {
        if (rawName.isEmpty()) return;
        std::optional<QString> name = strictUtf8(rawName);
        if (!name || name->isEmpty()) return;
        m_current = std::move(*name);
        m_list = nullptr;
    }
    bool hasCurrent() const { return !m_current.isEmpty(); }
    // Adds a value to the current attribute, or drops it when there is none.
    void append(QString value) {
        if (m_current.isEmpty()) return;
        // Only this entry is held, and only until the next insertion.
        if (!m_list) m_list = &m_values[m_current];
        m_list->append(std::move(value));
    }

private:
    IPPClient::AttributeValues& m_values;
    QString m_current;
    QStringList* m_list = nullptr;
};

// The attribute lists of a reply under `rule`: each attribute read names the
// current attribute (when it has a name), then `keep(collector, tag, value)`
// decides what of it is appended.
template <typename Rule, typename Keep>
IPPClient::AttributeValues collectIPPAttributes(QByteArrayView body, Rule rule, Keep keep) {
    IPPClient::AttributeValues values;
    IPPReplyReader reader(body);
    if (!reader.hasHeader()) return values;
    IPPValueCollector collector(values);
    walkIPPReply(reader, rule, [&] { collector.forget(); },
                 [&](quint8 tag, QByteArrayView name, QByteArrayView value) {
                     collector.attributeRead(name);
                     keep(collector, tag, value);
                 });
    return values;
}

std::optional<qint64> parseDecimalInt64(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-'))) {
        negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    if (i >= text.size()) return std::nullopt;
    // Accumulate negatively so that the lowest value fits.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        const int digit = c - u'0';
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<qint64>::min()) return std::nullopt;
        value = -value;
    }
    return value;
}

}  // namespace

IPPError::IPPError(Kind kind, int status) : m_kind(kind), m_status(status) {
    m_what = errorDescription().toStdString();
}

QString IPPError::errorDescription() const {
    switch (m_kind) {
    case Kind::httpError:
        return QStringLiteral("The printer's print server returned an error (HTTP %1).").arg(m_status);
    case Kind::invalidPrinterURL:
        return QStringLiteral("This printer's address couldn't be used for direct printing.");
    case Kind::badResponse:
        return QStringLiteral("The printer sent back a response we couldn't understand.");
    }
    return {};
}

namespace IPPClient {

std::optional<Tag> tagFromByte(quint8 byte) {
    switch (byte) {
    case 0x01: case 0x02: case 0x03: case 0x21: case 0x23: case 0x41: case 0x42: case 0x44: case 0x45:
    case 0x47: case 0x48: case 0x49:
        return Tag(byte);
    default:
        return std::nullopt;
    }
}

qint32 requestIDAfter(qint32 counter) {
    return counter >= std::numeric_limits<qint32>::max() ? 1 : counter + 1;
}

qint32 nextRequestID() {
    static QMutex requestIDLock;
    static qint32 requestIDCounter = 1;
    QMutexLocker lock(&requestIDLock);
    requestIDCounter = requestIDAfter(requestIDCounter);
    return requestIDCounter;
}

const QStringList& statusAttributeNames() {
    static const QStringList names{
        QStringLiteral("printer-state"),         QStringLiteral("printer-state-reasons"),
        QStringLiteral("printer-state-message"), QStringLiteral("printer-make-and-model"),
        QStringLiteral("printer-info"),          QStringLiteral("device-uri"),
        QStringLiteral("queued-job-count"),      QStringLiteral("marker-message"),
        QStringLiteral("marker-levels"),         QStringLiteral("marker-names"),
        QStringLiteral("marker-low-levels"),     QStringLiteral("marker-high-levels"),
        QStringLiteral("marker-types"),          QStringLiteral("printer-firmware-string-version"),
        QStringLiteral("printer-serial-number"),
    };
    return names;
}

QByteArray buildRequestHeader(quint16 operationID, qint32 requestID, const QUrl& printerURL,
                              const QList<ExtraOperationAttribute>& extraOperationAttributes) {
    QByteArray out;
    out.reserve(256);
    out.append(char(0x01));
    out.append(char(0x01));
    appendUint16(out, operationID);
    appendInt32(out, requestID);
    out.append(char(Tag::operationAttributesTag));
    appendIPPAttribute(out, Tag::charset, "attributes-charset", QStringLiteral("utf-8"));
    appendIPPAttribute(out, Tag::naturalLanguage, "attributes-natural-language", QStringLiteral("en"));
    appendIPPAttribute(out, Tag::uri, "printer-uri", printerURL.toString(QUrl::FullyEncoded));
    appendIPPAttribute(out, Tag::nameWithoutLanguage, "requesting-user-name", QStringLiteral("Vorquillane"));
    for (const ExtraOperationAttribute& attribute : extraOperationAttributes)
        appendIPPAttribute(out, attribute.tag, attribute.name.toUtf8(), attribute.value.toUtf8());
    return out;
}

QByteArray printJobAttributes(qint32 requestID, const QUrl& printerURL, const std::optional<QString>& media,
                              const std::optional<QString>& printQuality, const QString& qualityJobAttribute,
                              const QString& jobName) {
    QByteArray out = buildRequestHeader(
        2, requestID, printerURL,
        {{QStringLiteral("job-name"), Tag::nameWithoutLanguage, jobName},
         {QStringLiteral("document-format"), Tag::mimeMediaType, QStringLiteral("image/jpeg")}});
    out.append(char(Tag::jobAttributesTag));
    if (media && !media->isEmpty()) appendIPPAttribute(out, Tag::keyword, "media", *media);
    if (printQuality && !printQuality->isEmpty())
        appendIPPAttribute(out, Tag::keyword, qualityJobAttribute.toUtf8(), printQuality->toUtf8());
    if (qualityJobAttribute == QLatin1String("StpPrintSpeed"))
        appendIPPAttribute(out, Tag::keyword, "StpiShrinkOutput", QStringLiteral("Crop"));
    out.append(char(Tag::endOfAttributesTag));
    return out;
}

QByteArray printJobRequest(qint32 requestID, const QUrl& printerURL, const QByteArray& jpegData,
                           const std::optional<QString>& media, const std::optional<QString>& printQuality,
                           const QString& qualityJobAttribute, const QString& jobName) {
    return printJobAttributes(requestID, printerURL, media, printQuality, qualityJobAttribute, jobName) + jpegData;
}

QByteArray printerStatusRequest(qint32 requestID, const QUrl& printerURL) {
    QByteArray out = buildRequestHeader(11, requestID, printerURL, {});
    bool first = true;
    for (const QString& name : statusAttributeNames()) {
        appendIPPAttribute(out, Tag::keyword, first ? QByteArray("requested-attributes") : QByteArray(),
                           name.toUtf8());
        first = false;
    }
    out.append(char(Tag::endOfAttributesTag));
    return out;
}

QByteArray printerAttributesRequest(qint32 requestID, const QUrl& printerURL, const QStringList& requestedAttributes) {
    QByteArray out = buildRequestHeader(11, requestID, printerURL, {});
    // One value per name: printers read a single comma-joined value as one
    // unknown name and answer nothing.
    bool first = true;
    for (const QString& name : requestedAttributes) {
        appendIPPAttribute(out, Tag::keyword, first ? QByteArray("requested-attributes") : QByteArray(),
                           name.toUtf8());
        first = false;
    }
    out.append(char(Tag::endOfAttributesTag));
    return out;
}

std::optional<qint32> readBigEndianInt32(QByteArrayView bytes) {
    if (bytes.size() != 4) return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    return qint32((quint32(data[0]) << 24) | (quint32(data[1]) << 16) | (quint32(data[2]) << 8) | quint32(data[3]));
}

std::optional<ParsedResponse> parse(QByteArrayView body) {
    IPPReplyReader reader(body);
    if (!reader.hasHeader()) return std::nullopt;
    ParsedResponse response;
    response.statusCode = reader.statusCode();
    const auto rule = [](quint8 tag) {
        if (tag == 0x03) return IPPTagRule::stop;
        if (isDelimiterTag(tag)) return IPPTagRule::skip;
        return isReadValueTag(tag) ? IPPTagRule::read : IPPTagRule::stop;
    };
    walkIPPReply(reader, rule, [] {}, [&](quint8 tag, QByteArrayView name, QByteArrayView value) {
        if (tag == 0x41 && name == QByteArrayView("status-message")) response.statusMessage = strictUtf8(value);
        else if (tag == 0x21 && name == QByteArrayView("job-id")) response.jobID = readBigEndianInt32(value);
    });
    return response;
}

AttributeValues parseAllValues(QByteArrayView body) {
    const auto rule = [](quint8 tag) {
        if (tag == 0x03) return IPPTagRule::stop;
        return isDelimiterTag(tag) ? IPPTagRule::skipAndForget : IPPTagRule::read;
    };
    return collectIPPAttributes(body, rule, [](IPPValueCollector& collector, quint8 tag, QByteArrayView value) {
        if (!collector.hasCurrent()) return;
        if (tag == 0x21 || tag == 0x23) {
            const std::optional<qint32> number = readBigEndianInt32(value);
            collector.append(number ? QString::number(*number) : QString());
        } else {
            collector.append(utf8OrEmpty(value));
        }
    });
}

AttributeValues parseAttributeLists(QByteArrayView body) {
    const auto rule = [](quint8 tag) {
        if (tag == 0x03) return IPPTagRule::stop;
        if (tag == 0x01 || tag == 0x02) return IPPTagRule::skipAndForget;
        if (isDelimiterTag(tag)) return IPPTagRule::skip;
        return isReadValueTag(tag) ? IPPTagRule::read : IPPTagRule::stop;
    };
    return collectIPPAttributes(body, rule, [](IPPValueCollector& collector, quint8 tag, QByteArrayView value) {
        if (tag == 0x44 || tag == 0x45 || tag == 0x23) collector.append(utf8OrEmpty(value));
    });
}

QString ppdText(QByteArrayView body) {
    if (std::optional<QString> text = strictUtf8(body)) return *text;
    return QString::fromLatin1(body.data(), body.size());
}

QString stateName(const std::optional<QString>& printerState) {
    if (printerState == QLatin1String("3")) return QStringLiteral("idle");
    if (printerState == QLatin1String("4")) return QStringLiteral("printing");
    if (printerState == QLatin1String("5")) return QStringLiteral("stopped");
    return QStringLiteral("unknown");
}

PrinterStatusInfo statusInfo(const AttributeValues& attributes) {
    const auto first = [&](const char* name) -> std::optional<QString> {
        for (const QString& value : attributes.value(QLatin1String(name)))
            if (!value.isEmpty()) return value;
        return std::nullopt;
    };
    const auto ints = [&](const char* name) {
        QList<qint64> numbers;
        for (const QString& value : attributes.value(QLatin1String(name)))
            if (const std::optional<qint64> number = parseDecimalInt64(value)) numbers.append(*number);
        return numbers;
    };

    PrinterStatusInfo info;
    info.state = stateName(first("printer-state"));
    for (const QString& reason : attributes.value(QStringLiteral("printer-state-reasons")))
        if (reason != QLatin1String("none")) info.reasons.append(reason);
    std::optional<QString> model = first("printer-make-and-model");
    if (!model) model = first("printer-info");
    if (model) {
        const qsizetype dash = model->indexOf(QLatin1String(" - "));
        info.makeAndModel = dash < 0 ? *model : model->left(dash);
    }
    // Only the printer's own serial number: a segment of the device URI is
    // a queue or resource name ("ipp/print", "usb://Maker/Model"), never one.
    info.serial = first("printer-serial-number");
    info.firmware = first("printer-firmware-string-version");
    if (const std::optional<QString> count = first("queued-job-count"))
        info.queuedJobs = parseDecimalInt64(*count).value_or(0);
    info.markerMessage = first("marker-message");
    info.markerNames = attributes.value(QStringLiteral("marker-names"));
    info.markerLevels = ints("marker-levels");
    info.markerLowLevels = ints("marker-low-levels");
    return info;
}

}  // namespace IPPClient
