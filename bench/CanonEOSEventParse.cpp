// Parsing GetEvent data: 4 MiB of the vendor's records (property values of
// 16 and 13 bytes, object-added records with names, records of other types)
// read into events. Target: at least 300 MB/s. Peer: a bare walk over the
// same records that reads each header and nothing else.

#include "BenchTable.h"
#include "Model/CanonEOSEvent.h"
#include "Model/PTPOperationCode.h"

#include <QCoreApplication>

namespace {

// Lowest byte first, whatever the host's byte order: 0xC189 becomes 89 C1 00 00.
void appendEventBenchU32(QByteArray& out, quint32 v) {
    for (int s = 0; s < 32; s += 8) out.append(char((v >> s) & 0xFF));
}

// Built once on first use; the benchmarks fetch it before their timed loops, so building it is not
// measured.
const QByteArray& eventBenchData() {
    static const QByteArray data = [] {
        QByteArray out;
        // The explicit length keeps the four zero bytes after the 12-character name.
        const QByteArray name("IMG_0001.JPG\0\0\0\0", 16);
        // The size is checked between records, so the last one is complete and may pass 4 MiB
        // slightly.
        for (quint32 i = 0; out.size() < 4 * 1024 * 1024; ++i) {
            switch (i % 4) {
            case 0:
                // A record's first field counts the whole record, itself included: four fields of
                // 4 bytes make 16.
                appendEventBenchU32(out, 16), appendEventBenchU32(out, 0xC189), appendEventBenchU32(out, 0xD103),
                    appendEventBenchU32(out, 0x60 + (i & 7));
                break;
            case 1:
                // Three fields and one byte make 13, so later records start at unaligned offsets.
                appendEventBenchU32(out, 13), appendEventBenchU32(out, 0xC189), appendEventBenchU32(out, 0xD109);
                out.append(char(i & 3));
                break;
            case 2:
                // 12 bytes of fields, 28 zeros and the 16-byte name: 56 in all.
                appendEventBenchU32(out, 40 + name.size()), appendEventBenchU32(out, 0xC181);
                appendEventBenchU32(out, 0x10000000 + i);
                out.append(QByteArray(28, '\0'));
                out.append(name);
                break;
            default:
                appendEventBenchU32(out, 36), appendEventBenchU32(out, 0xC18A);
                out.append(QByteArray(28, '\x11'));
                break;
            }
        }
        // An empty record of size 8 and type 0 closes the data.
        appendEventBenchU32(out, 8);
        appendEventBenchU32(out, 0);
        return out;
    }();
    return data;
}

void setEventBenchRate(benchmark::State& state) {
    // Megabytes here are 1e6 bytes, multiplied by the iterations and divided by the elapsed time.
    state.counters["MBps"] = benchmark::Counter(double(eventBenchData().size()) / 1e6 * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

void BM_ParseCanonEOSEvents(benchmark::State& state) {
    const QByteArray& data = eventBenchData();
    for (auto _ : state) {
        const QList<CanonEOSEvent> events = parseCanonEOSEvents(data);
        benchmark::DoNotOptimize(events.constData());
    }
    setEventBenchRate(state);
}
BENCHMARK(BM_ParseCanonEOSEvents)->Unit(benchmark::kMillisecond);

void BM_WalkEventRecordHeaders(benchmark::State& state) {
    const QByteArray& data = eventBenchData();
    for (auto _ : state) {
        quint64 sum = 0;
        for (qsizetype at = 0; at + 8 <= data.size();) {
            const quint32 size = ptpU32At(data, at);
            // A size below 8 could not cover its own header, and a size of 0 would keep `at` in
            // place forever.
            if (size < 8) break;
            sum += ptpU32At(data, at + 4);
            at += size;
        }
        // Keeps the compiler from dropping the walk, whose sum is otherwise unused.
        benchmark::DoNotOptimize(sum);
    }
    setEventBenchRate(state);
}
BENCHMARK(BM_WalkEventRecordHeaders)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return BenchTable::run(argc, argv,
                           {{"GetEvent parsing", {"BM_ParseCanonEOSEvents", "MBps"},
                             BenchTable::Figure{"BM_WalkEventRecordHeaders", "MBps"}, "bare header walk", "MB/s",
                             BenchTable::atLeast(300)}});
}
