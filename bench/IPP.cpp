// The IPP client against libcups, in the same run:
// - the three reply parsers on a recorded full CUPS Get-Printer-Attributes
//   reply (tests/fixtures/printer-lab/replies/cups-printer-attributes.ipp)
//   against libcups ippRead of the same bytes; target: at most 1.0x. By
//   their tag rules `parse` and `parseAttributeLists` stop at the reply's
//   first dateTime attribute (the fourth), so they time that prefix;
// - Print-Job of 2 MB to the lab printer (ippeveprinter on loopback) against
//   libcups cupsSendRequest + cupsWriteRequestData + cupsGetResponse; target:
//   at most 1.2x, and the client's extra peak memory at most 2x the document.

#include "BenchTable.h"
#include "Printing/IPPClient.h"
#include "PrinterLab.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <QCoro/QCoroTask>
#include <benchmark/benchmark.h>
#include <cups/cups.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr qsizetype documentSize = 2 * 1024 * 1024;

QByteArray recordedCupsReply() {
    QFile file(QStringLiteral(VQ_SOURCE_DIR "/tests/fixtures/printer-lab/replies/cups-printer-attributes.ipp"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray benchDocument() {
    QByteArray document(documentSize, '\0');
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(document.data()), documentSize / 4);
    document[0] = char(0xFF);
    document[1] = char(0xD8);
    document[documentSize - 2] = char(0xFF);
    document[documentSize - 1] = char(0xD9);
    return document;
}

// Each client prints to a printer of its own that has printed nothing yet:
// one printer for both made whichever ran second slower by about half (the
// first one's hundreds of jobs stay behind in the printer). Stopped by main()
// before the application object goes.
std::unique_ptr<PrinterLab> benchLabInstance;
PrinterLab& freshLab() {
    benchLabInstance.reset();
    benchLabInstance = std::make_unique<PrinterLab>(
        PrinterLab::Options{.bonjour = false, .cups = false, .keepDocuments = false});
    return *benchLabInstance;
}

void BM_ParseAllValues(benchmark::State& state) {
    const QByteArray reply = recordedCupsReply();
    for (auto _ : state) benchmark::DoNotOptimize(IPPClient::parseAllValues(reply));
    state.SetBytesProcessed(state.iterations() * reply.size());
}

void BM_ParseAttributeLists(benchmark::State& state) {
    const QByteArray reply = recordedCupsReply();
    for (auto _ : state) benchmark::DoNotOptimize(IPPClient::parseAttributeLists(reply));
    state.SetBytesProcessed(state.iterations() * reply.size());
}

void BM_Parse(benchmark::State& state) {
    const QByteArray reply = recordedCupsReply();
    for (auto _ : state) benchmark::DoNotOptimize(IPPClient::parse(reply));
    state.SetBytesProcessed(state.iterations() * reply.size());
}

struct CupsReadSource {
    const QByteArray* bytes;
    qsizetype position = 0;
};

ssize_t readCupsSource(void* context, ipp_uchar_t* buffer, size_t length) {
    auto* source = static_cast<CupsReadSource*>(context);
    const qsizetype count = qMin<qsizetype>(qsizetype(length), source->bytes->size() - source->position);
    memcpy(buffer, source->bytes->constData() + source->position, size_t(count));
    source->position += count;
    return count;
}

void BM_LibcupsIppRead(benchmark::State& state) {
    const QByteArray reply = recordedCupsReply();
    for (auto _ : state) {
        CupsReadSource source{&reply};
        ipp_t* ipp = ippNew();
        if (ippReadIO(&source, readCupsSource, 1, nullptr, ipp) != IPP_STATE_DATA) state.SkipWithError("ippRead failed");
        benchmark::DoNotOptimize(ipp);
        ippDelete(ipp);
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
}

// Peak resident memory since the last reset, in bytes (Linux: clear_refs 5).
void resetPeakMemory() {
    if (FILE* file = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", file);
        std::fclose(file);
    }
}

qint64 statusKilobytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return 0;
}

double extraPeakBytes = 0;

// ippeveprinter takes one job at a time: between jobs (outside the timing)
// both clients wait until it is idle again.
void waitUntilPrinterIdle(const QUrl& url) {
    for (int attempt = 0; attempt < 500; ++attempt) {
        const PrinterStatusInfo status = QCoro::waitFor(IPPClient::getPrinterStatus(url));
        if (status.state == QLatin1String("idle") && status.queuedJobs == 0) return;
        QThread::msleep(5);
    }
}

void BM_PrintJob2MB(benchmark::State& state) {
    PrinterLab& lab = freshLab();
    if (!lab.isRunning()) {
        state.SkipWithError(lab.failure().toUtf8().constData());
        return;
    }
    const QByteArray document = benchDocument();
    const QUrl url = lab.printerURL();
    double worstExtra = 0;
    for (auto _ : state) {
        state.PauseTiming();
        waitUntilPrinterIdle(url);
        malloc_trim(0);
        const qint64 before = statusKilobytes("VmRSS:");
        resetPeakMemory();
        state.ResumeTiming();
        const IPPJobResult result = QCoro::waitFor(IPPClient::printJob(url, document, std::nullopt, std::nullopt,
                                                                       QStringLiteral("cupsPrintQuality"),
                                                                       QStringLiteral("Vorquillane Photo")));
        state.PauseTiming();
        worstExtra = qMax(worstExtra, double(statusKilobytes("VmHWM:") - before) * 1024.0);
        if (!result.success) {
            state.SkipWithError(("the printer refused the job: " + result.statusMessage.value_or("")).toUtf8().constData());
            break;
        }
        state.ResumeTiming();
    }
    extraPeakBytes = worstExtra;
    state.counters["extra_peak_x_document"] = worstExtra / double(documentSize);
    state.SetBytesProcessed(state.iterations() * documentSize);
}

void BM_LibcupsSendRequest2MB(benchmark::State& state) {
    PrinterLab& lab = freshLab();
    if (!lab.isRunning()) {
        state.SkipWithError(lab.failure().toUtf8().constData());
        return;
    }
    const QByteArray document = benchDocument();
    const QByteArray uri = lab.printerURL().toString().toUtf8();
    std::unique_ptr<http_t, decltype(&httpClose)> http(
        httpConnect2("127.0.0.1", lab.printerPort(), nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr),
        &httpClose);
    if (!http) {
        state.SkipWithError("libcups could not connect");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        waitUntilPrinterIdle(lab.printerURL());
        state.ResumeTiming();
        // The printer answers a second request on a kept connection with 400:
        // each job gets a fresh connection (a loopback connect).
        httpReconnect2(http.get(), 30000, nullptr);
        ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, "Vorquillane");
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "Vorquillane Photo");
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "image/jpeg");
        http_status_t status = cupsSendRequest(http.get(), request, "/ipp/print", size_t(document.size()));
        if (status == HTTP_STATUS_CONTINUE)
            status = cupsWriteRequestData(http.get(), document.constData(), size_t(document.size()));
        ipp_t* response = status == HTTP_STATUS_CONTINUE ? cupsGetResponse(http.get(), "/ipp/print") : nullptr;
        const bool refused = !response || ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE;
        ippDelete(response);
        ippDelete(request);
        if (refused) {
            state.SkipWithError((std::string("libcups: the job failed: ") + cupsLastErrorString() + " after " +
                                 std::to_string(state.iterations()) + " jobs, HTTP " + std::to_string(int(status)))
                                    .c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * documentSize);
}

// Keeps each benchmark's real time per iteration to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

BENCHMARK(BM_LibcupsIppRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseAllValues)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseAttributeLists)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibcupsSendRequest2MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PrintJob2MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv) {
    // Every large block its own mapping, so the peak resident size shows it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Rows for scripts/bench's table: each figure beside libcups's in the same run.
    const auto time = [&](const char* name) -> std::optional<double> {
        const auto found = reporter.times.find(name);
        if (found == reporter.times.end()) return std::nullopt;
        return found->second;
    };
    const auto row = [&](const char* name, const char* ours, const char* peer, const char* unit, double target) {
        BenchTable::printRow(name, time(ours), time(peer), "libcups", unit, BenchTable::ratioAtMost(target));
    };
    row("IPP: parse a response, every value", "BM_ParseAllValues", "BM_LibcupsIppRead", "us", 1.0);
    row("IPP: parse a response, attribute lists", "BM_ParseAttributeLists", "BM_LibcupsIppRead", "us", 1.0);
    row("IPP: parse a response", "BM_Parse", "BM_LibcupsIppRead", "us", 1.0);
    row("IPP: Print-Job of a 2 MB document", "BM_PrintJob2MB/min_time:2.000/real_time",
        "BM_LibcupsSendRequest2MB/min_time:2.000/real_time", "ms", 1.2);
    BenchTable::printRow("IPP: Print-Job extra peak memory, times the document",
                         extraPeakBytes > 0 ? std::optional<double>(extraPeakBytes / double(documentSize)) : std::nullopt,
                         std::nullopt, "", "x", BenchTable::atMost(2.0));
    benchLabInstance.reset();
    benchmark::Shutdown();
    return 0;
}
