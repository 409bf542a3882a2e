#include "SystemPrinters.h"

#include "Core/DebugLog.h"
#include "Core/PathSegment.h"
#include "Core/UserDefaults.h"

#include <cups/cups.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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
    for (const auto& [name, value] : options) {
        optionCount = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(), optionCount, &cupsOptions);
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
