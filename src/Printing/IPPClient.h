#pragma once

#include "Model/PrinterStatusInfo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <exception>
#include <optional>
#include <string>

namespace QCoro {
template <typename T> class Task;
}

// A small IPP/1.1 client (RFC 8010 encoding, RFC 8011 operations) carried in
// HTTP POST bodies: Print-Job of one JPEG, Get-Printer-Attributes for status
// or for a list of names, and a GET of a CUPS queue's PPD file. It talks to
// CUPS queues ("http://<cups server>/printers/<queue>", see
// Platform/SystemPrinters) and to Bonjour-resolved printers.
//
// Threads: the operations may run from any thread's coroutines, several at
// once; each request goes over a connection of its own (HTTP/1.1, closed after
// the answer; redirects are not followed). The only shared state is the
// request-id counter, taken under a mutex.
//
// Failures: the operations throw IPPError, or TransportError
// (Service/HttpTransfer.h) for a refused connection, a reset or the 60 s
// time-out. Replies are decoded leniently: damaged or short attribute data
// ends the parse and what was read before is returned. An IPP error status is
// never thrown (printJob reports it as `success` false). Reply and PPD bodies
// over 16 MiB are refused as badResponse.

// The result of printJob: `success` when the IPP status is 0x0000-0x00FF.
struct IPPJobResult {
    bool success = false;
    std::optional<QString> statusMessage;
    std::optional<qint32> jobID;

    bool operator==(const IPPJobResult&) const = default;
};

class IPPError : public std::exception {
public:
    enum class Kind { httpError, invalidPrinterURL, badResponse };

    static IPPError httpError(int status) { return IPPError(Kind::httpError, status); }
    static IPPError invalidPrinterURL() { return IPPError(Kind::invalidPrinterURL, 0); }
    static IPPError badResponse() { return IPPError(Kind::badResponse, 0); }

    Kind kind() const { return m_kind; }
    // The HTTP status of httpError (-1 when the answer was not HTTP).
    int httpStatus() const { return m_status; }
    // The operator's text of the failure.
    QString errorDescription() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    IPPError(Kind kind, int status);

    Kind m_kind;
    int m_status;
    std::string m_what;
};

namespace IPPClient {

// The value and delimiter tags the client writes.
enum class Tag : quint8 {
    operationAttributesTag = 0x01,
    jobAttributesTag = 0x02,
    endOfAttributesTag = 0x03,
    integer = 0x21,
    enumType = 0x23,
    uri = 0x45,
    keyword = 0x44,
    charset = 0x47,
    naturalLanguage = 0x48,
    mimeMediaType = 0x49,
    nameWithoutLanguage = 0x42,
    textWithoutLanguage = 0x41,
};
// No tag for any other byte.
std::optional<Tag> tagFromByte(quint8 byte);

// An operation attribute added after the common ones (job-name, ...).
struct ExtraOperationAttribute {
    QString name;
    Tag tag;
    QString value;
};

// What `parse` keeps of a Print-Job reply.
struct ParsedResponse {
    quint16 statusCode = 0;
    std::optional<QString> statusMessage;
    std::optional<qint32> jobID;
};

// Attribute name to its values in arrival order.
using AttributeValues = QHash<QString, QStringList>;

inline constexpr qsizetype maximumBodySize = 16 * 1024 * 1024;
inline constexpr std::chrono::milliseconds requestTimeout{60000};

// ---- Operations -----------------------------------------------------------

// Print-Job (operation 2) of one JPEG. `media` and `printQuality` are sent in
// the job group when present and not empty; the quality goes under the name
// `qualityJobAttribute`, and "StpPrintSpeed" also adds "StpiShrinkOutput" =
// "Crop". A reply under 8 bytes throws badResponse. `timeout` bounds the
// whole exchange.
QCoro::Task<IPPJobResult> printJob(QUrl printerURL, QByteArray jpegData, std::optional<QString> media,
                                   std::optional<QString> printQuality, QString qualityJobAttribute,
                                   QString jobName, std::chrono::milliseconds timeout = requestTimeout);

// Get-Printer-Attributes (operation 11) of the fifteen status attributes,
// mapped into a PrinterStatusInfo. The IPP status is not checked; a reply
// under 8 bytes gives state "unknown" and nothing else.
QCoro::Task<PrinterStatusInfo> getPrinterStatus(QUrl printerURL);

// Get-Printer-Attributes of the given names (each sent as one value of
// "requested-attributes"); keyword, uri and enum values come back as text.
QCoro::Task<AttributeValues> getPrinterAttributes(QUrl printerURL, QStringList requestedAttributes);

// The CUPS queue's PPD file: a GET of the queue's http URL with ".ppd"
// appended, read as UTF-8, else as Latin-1.
QCoro::Task<QString> getPPD(QUrl printerURL);

// ---- Steps of the operations, for tests, the fuzz target and the benchmark ----

// Advances the process's counter under its lock; the first id is 2. After
// 2,147,483,647 it goes back to 1.
qint32 nextRequestID();
qint32 requestIDAfter(qint32 counter);

// The status attribute names getPrinterStatus asks for, in order.
const QStringList& statusAttributeNames();

// Version 1.1, operation, request id, the operation group with charset,
// natural language, printer-uri (the URL as given), requesting-user-name and
// the extra attributes; the group is left open. A name or value over 65,535
// bytes throws invalidPrinterURL, before anything is sent.
QByteArray buildRequestHeader(quint16 operationID, qint32 requestID, const QUrl& printerURL,
                              const QList<ExtraOperationAttribute>& extraOperationAttributes);
// The Print-Job request up to its end-of-attributes tag; the JPEG follows
// unchanged (sent as it is, not copied behind the attributes).
QByteArray printJobAttributes(qint32 requestID, const QUrl& printerURL, const std::optional<QString>& media,
                              const std::optional<QString>& printQuality, const QString& qualityJobAttribute,
                              const QString& jobName);
// The whole Print-Job request as it goes on the wire.
QByteArray printJobRequest(qint32 requestID, const QUrl& printerURL, const QByteArray& jpegData,
                           const std::optional<QString>& media, const std::optional<QString>& printQuality,
                           const QString& qualityJobAttribute, const QString& jobName);
QByteArray printerStatusRequest(qint32 requestID, const QUrl& printerURL);
QByteArray printerAttributesRequest(qint32 requestID, const QUrl& printerURL, const QStringList& requestedAttributes);

// The http URL a printer URL is reached at: scheme "http", an explicit port
// 443 becomes 631, path and query kept. IPv6 hosts stay bracketed with their
// zone. None when the URL has no host or cannot be rebuilt.
std::optional<QUrl> httpURL(const QUrl& printerURL);

// POSTs an IPP request as "application/ipp" and gives the reply body. A
// `document` goes out right after the request bytes.
QCoro::Task<QByteArray> send(QByteArray request, QUrl printerURL,
                             std::chrono::milliseconds timeout = requestTimeout, QByteArray document = {});

// The three reply parsers (see IPPClientCodec.cpp for their tag rules).
std::optional<ParsedResponse> parse(QByteArrayView body);
AttributeValues parseAllValues(QByteArrayView body);
AttributeValues parseAttributeLists(QByteArrayView body);

// A PPD body as text: UTF-8 when it is valid UTF-8, else Latin-1.
QString ppdText(QByteArrayView body);

// Exactly four bytes as a signed big-endian number.
std::optional<qint32> readBigEndianInt32(QByteArrayView bytes);
// "3" idle, "4" printing, "5" stopped, else "unknown".
QString stateName(const std::optional<QString>& printerState);
// The status mapping of a parseAllValues result.
PrinterStatusInfo statusInfo(const AttributeValues& attributes);

}  // namespace IPPClient
