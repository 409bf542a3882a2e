#include "SystemPrinters.h"

#include "Core/DebugLog.h"
#include "Core/PathSegment.h"
#include "Core/UserDefaults.h"

#include <QRegularExpression>

#include <cups/cups.h>
#include <cups/pwg.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct CupsServerAddress {
    QByteArray host;
    int port = 631;
};

std::optional<CupsServerAddress> cupsServerAddress(const QString& server) {
    CupsServerAddress address;
    QString host = server;
    QString port;
    if (server.startsWith(QLatin1Char('['))) {
        const qsizetype close = server.indexOf(QLatin1Char(']'));
        if (close < 0) return std::nullopt;
        host = server.mid(1, close - 1);
        const QString rest = server.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':'))) return std::nullopt;
            port = rest.mid(1);
        }
    } else if (server.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = server.indexOf(QLatin1Char(':'));
        host = server.left(colon);
        port = server.mid(colon + 1);
    }
    if (host.isEmpty()) return std::nullopt;
    if (!port.isEmpty()) {
        bool ok = false;
        address.port = port.toInt(&ok);
        if (!ok || address.port <= 0 || address.port > 65535) return std::nullopt;
    }
    address.host = host.toUtf8();
    return address;
}

// The papers a queue lists ("media-supported"), asked on the connection.
QList<QByteArray> queueMedia(http_t* http, const QByteArray& resource, const char* uri) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "media-supported");
    std::unique_ptr<ipp_t, decltype(&ippDelete)> response(cupsDoRequest(http, request, resource.constData()),
                                                          &ippDelete);
    QList<QByteArray> media;
    ipp_attribute_t* supported =
        response ? ippFindAttribute(response.get(), "media-supported", IPP_TAG_ZERO) : nullptr;
    for (int i = 0; supported && i < ippGetCount(supported); ++i) {
        if (const char* name = ippGetString(supported, i, nullptr)) media.append(QByteArray(name));
    }
    return media;
}

// The paper to ask the queue for in place of `media`: the value itself when
// the queue lists it; for "Custom.WxH" (points) a listed paper of that size
// (either way round, within a millimetre), the custom size when it lies in
// the queue's custom range, else the listed paper nearest its proportions
// (the picture is fitted onto it). The value unchanged when the queue does not
// say what it has; none when nothing listed is a paper.
std::optional<QByteArray> paperForQueue(const QList<QByteArray>& listed, const QByteArray& media) {
    if (listed.isEmpty() || listed.contains(media)) return media;
    static const QRegularExpression custom(QStringLiteral("^Custom\\.(\\d+(?:\\.\\d+)?)x(\\d+(?:\\.\\d+)?)$"));
    const QRegularExpressionMatch size = custom.match(QString::fromLatin1(media));
    if (!size.hasMatch()) return std::nullopt;
    // PWG sizes are in hundredths of a millimetre; 72 points to the inch.
    const double width = size.captured(1).toDouble() * 2540 / 72;
    const double length = size.captured(2).toDouble() * 2540 / 72;
    const auto near = [](double a, int b) { return std::abs(a - b) <= 100; };
    std::optional<pwg_media_t> smallest, largest;
    for (const QByteArray& name : listed) {
        const pwg_media_t* paper = pwgMediaForPWG(name.constData());
        if (!paper) continue;
        if (name.startsWith("custom_min_")) smallest = *paper;
        else if (name.startsWith("custom_max_")) largest = *paper;
        else if ((near(width, paper->width) && near(length, paper->length)) ||
                 (near(width, paper->length) && near(length, paper->width)))
            return name;
    }
    if (smallest && largest && width >= smallest->width - 100 && width <= largest->width + 100 &&
        length >= smallest->length - 100 && length <= largest->length + 100)
        return media;
    if (width <= 0 || length <= 0) return std::nullopt;
    // Proportions compared upright, so a landscape picture takes a paper
    // turned on its side.
    const auto upright = [](double a, double b) { return std::min(a, b) / std::max(a, b); };
    const double wanted = upright(width, length);
    std::optional<QByteArray> nearest;
    double nearestGap = 0;
    for (const QByteArray& name : listed) {
        const pwg_media_t* paper = pwgMediaForPWG(name.constData());
        if (!paper || name.startsWith("custom_") || paper->width <= 0 || paper->length <= 0) continue;
        const double gap = std::abs(upright(paper->width, paper->length) - wanted);
        if (!nearest || gap < nearestGap) {
            nearest = name;
            nearestGap = gap;
        }
    }
    return nearest;
}

}  // namespace

namespace SystemPrinters {

QString cupsServer() {
    const std::optional<QString> stored = UserDefaults::standard().string(QLatin1String(cupsServerKey));
    return stored && !stored->trimmed().isEmpty() ? stored->trimmed() : QStringLiteral("localhost:631");
}

QStringList printerNames() {
    const std::optional<CupsServerAddress> address = cupsServerAddress(cupsServer());
    if (!address) return {};
    std::unique_ptr<http_t, decltype(&httpClose)> http(
        httpConnect2(address->host.constData(), address->port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED,
                     1, 2000, nullptr),
        &httpClose);
    if (!http) return {};
    // cupsGetDests2 would also list Bonjour printers as temporary queues, and
    // spend a second browsing for them; the server's own list is the queues.
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    std::unique_ptr<ipp_t, decltype(&ippDelete)> response(cupsDoRequest(http.get(), request, "/"), &ippDelete);
    QStringList names;
    if (!response) return names;
    for (ipp_attribute_t* attribute = ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME); attribute;
         attribute = ippFindNextAttribute(response.get(), "printer-name", IPP_TAG_NAME)) {
        const QString name = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
        if (!name.isEmpty() && !names.contains(name)) names.append(name);
    }
    return names;
}

bool hasPrinter(const QString& name) { return printerNames().contains(name); }

std::optional<QUrl> queueURL(const QString& name) {
    const QUrl url(QStringLiteral("http://") + cupsServer() + QStringLiteral("/printers/") + PathSegment::encode(name),
                   QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    return url;
}

bool printJpeg(const QString& queue, const QByteArray& jpeg, const QString& title, const JobOptions& options,
               int timeoutMs) {
    const std::optional<CupsServerAddress> address = cupsServerAddress(cupsServer());
    if (!address || queue.isEmpty() || jpeg.isEmpty()) return false;
    std::unique_ptr<http_t, decltype(&httpClose)> http(
        httpConnect2(address->host.constData(), address->port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED,
                     1, std::min(timeoutMs, 5000), nullptr),
        &httpClose);
    if (!http) {
        DebugLog::log(QStringLiteral("DEBUG: CUPS server %1 not reached").arg(cupsServer()));
        return false;
    }
    httpSetTimeout(http.get(), timeoutMs / 1000.0, nullptr, nullptr);

    // One Print-Job to this server's queue (libcups' own job calls look the
    // queue up on the default server, not on the one connected to).
    const QByteArray resource = "/printers/" + PathSegment::encode(queue).toUtf8();
    char uri[HTTP_MAX_URI];
    httpAssembleURI(HTTP_URI_CODING_NONE, uri, sizeof(uri), "ipp", nullptr, address->host.constData(), address->port,
                    resource.constData());
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    const QByteArray jobTitle = title.toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, jobTitle.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "image/jpeg");
    cups_option_t* cupsOptions = nullptr;
    int optionCount = 0;
    std::optional<QList<QByteArray>> listedMedia;
    for (const auto& [name, value] : options) {
        QByteArray optionValue = value.toUtf8();
        // A paper the printer does not have gets the whole job refused (a
        // picture's own size in points is rarely a real paper): one the queue
        // lists is asked for instead, the picture fitted by the job's scaling.
        if (name == QLatin1String(CUPS_MEDIA)) {
            if (!listedMedia) listedMedia = queueMedia(http.get(), resource, uri);
            const std::optional<QByteArray> paper = paperForQueue(*listedMedia, optionValue);
            if (!paper) {
                DebugLog::log(QStringLiteral("DEBUG: CUPS queue %1 has no paper %2; its default paper is used")
                                  .arg(queue, value));
                continue;
            }
            if (*paper != optionValue) {
                DebugLog::log(QStringLiteral("DEBUG: CUPS queue %1 has no paper %2; printing on %3")
                                  .arg(queue, value, QString::fromLatin1(*paper)));
            }
            optionValue = *paper;
        }
        optionCount = cupsAddOption(name.toUtf8().constData(), optionValue.constData(), optionCount, &cupsOptions);
    }
    cupsEncodeOptions2(request, optionCount, cupsOptions, IPP_TAG_JOB);
    cupsFreeOptions(optionCount, cupsOptions);

    // The document goes from a memory file, so libcups sends and reads back
    // the whole exchange itself.
    const int document = memfd_create("vorquillane-print", MFD_CLOEXEC);
    bool staged = document >= 0;
    for (qsizetype done = 0; staged && done < jpeg.size();) {
        const ssize_t wrote = ::write(document, jpeg.constData() + done, size_t(jpeg.size() - done));
        staged = wrote > 0;
        done += staged ? wrote : 0;
    }
    staged = staged && ::lseek(document, 0, SEEK_SET) == 0;
    std::unique_ptr<ipp_t, decltype(&ippDelete)> response(
        staged ? cupsDoIORequest(http.get(), request, resource.constData(), document, -1) : nullptr, &ippDelete);
    if (!staged) ippDelete(request);
    if (document >= 0) ::close(document);
    const ipp_status_t outcome = response ? ippGetStatusCode(response.get()) : cupsLastError();
    if (!response || outcome > IPP_STATUS_OK_EVENTS_COMPLETE) {
        DebugLog::log(QStringLiteral("DEBUG: CUPS job on %1 not accepted: %2")
                          .arg(queue, QString::fromUtf8(response ? ippErrorString(outcome) : cupsLastErrorString())));
        return false;
    }
    return true;
}

}  // namespace SystemPrinters
