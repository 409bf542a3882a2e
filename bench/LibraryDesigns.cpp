// The library pickers' records: decoding a layout library answer of 500
// designs × 4 variants × 30 elements against Qt's JSON parser reading the
// same bytes (target: the whole decode, parse included, at most 2× the
// parse), and grouping 5,000 of the account's templates into picker entries
// (target ≤ 5 ms).

#include "BenchTable.h"
#include "Content/LibraryEntries.h"
#include "Model/LibraryDesign.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

// Built on the first call and kept, so both benchmarks get the same bytes and the building stays
// out of their loops. The answer holds 500 × 4 × 30 = 60,000 elements.
QByteArray libraryBytes() {
    static const QByteArray bytes = [] {
        QJsonArray designs;
        for (int d = 0; d < 500; ++d) {
            QJsonArray variants;
            for (int v = 0; v < 4; ++v) {
                QJsonArray elements;
                for (int e = 0; e < 30; ++e) {
                    // The kinds take turns by e % 3, so a variant has ten photo slots, ten texts
                    // and ten images.
                    QJsonObject element{{"id", QStringLiteral("e-%1-%2-%3").arg(d).arg(v).arg(e)},
                                        {"kind", e % 3 == 0 ? "photoSlot" : e % 3 == 1 ? "text" : "image"},
                                        {"x", 10.5 * e}, {"y", 20.25 * e}, {"w", 300}, {"h", 200},
                                        {"rotation", 0}, {"opacity", 100}};
                    // Numbers the slots without gaps: e = 0, 3, 6 up to 27 give 0, 1, 2 up to 9,
                    // which agrees with the variant's count of 10 photos.
                    if (e % 3 == 0) element.insert("slotIndex", e / 3);
                    if (e % 3 == 1) {
                        element.insert("text", QStringLiteral("Happy birthday %1").arg(e));
                        element.insert("fontFamily", "Lexend");
                        element.insert("color", "#112233");
                    }
                    if (e % 3 == 2) element.insert("src", QStringLiteral("https://cdn.test/%1.png").arg(e));
                    elements.append(element);
                }
                // The widths run 1200, 1800, 2400 and 3000 at one height, so the four variants of
                // a design differ in shape.
                variants.append(QJsonObject{{"id", QStringLiteral("v-%1-%2").arg(d).arg(v)},
                                            {"width", 1200 + 600 * v}, {"height", 1800},
                                            {"label", QStringLiteral("Size %1").arg(v)}, {"photos", 10},
                                            {"backgroundColor", "#FFFFFF"}, {"elements", elements}});
            }
            designs.append(QJsonObject{{"name", QStringLiteral("Design %1").arg(d)},
                                       {"category", "Wedding"}, {"categories", QJsonArray{"Wedding", "Party"}},
                                       {"variants", variants}});
        }
        return QJsonDocument(QJsonObject{{"layouts", designs}, {"categories", QJsonArray{"Wedding", "Party"}}})
            .toJson(QJsonDocument::Compact);
    }();
    return bytes;
}

void BM_DecodeLayoutLibrary(benchmark::State& state) {
    const QByteArray bytes = libraryBytes();
    for (auto _ : state) {
        // As the app reads the answer (APIClient takes a record's fromBytes).
        LayoutLibraryResponse response = LayoutLibraryResponse::fromBytes(bytes);
        // Keeps the decoded records from being optimised away. They are destroyed at the end of
        // each pass, so freeing them is part of the measured time, as it is for the parsed
        // document below.
        benchmark::DoNotOptimize(response);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeLayoutLibrary)->Unit(benchmark::kMillisecond);

// The baseline for the decode's ratio. It stops at Qt's generic document and builds no records, so
// the ratio shows what turning JSON into records costs beyond a bare parse.
void BM_ParseLayoutLibraryJson(benchmark::State& state) {
    const QByteArray bytes = libraryBytes();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseLayoutLibraryJson)->Unit(benchmark::kMillisecond);

// The templates are built once, ahead of the loop, so only the grouping and the release of its
// result are timed.
void BM_OwnLayouts5000(benchmark::State& state) {
    QList<RemoteTemplate> templates;
    for (int i = 0; i < 5000; ++i) {
        RemoteTemplate t;
        t.id = QStringLiteral("t%1").arg(i);
        // Every seventh template gets a name of its own, 715 in all; the other 4,285 share 40
        // family names. Templates 1 and 41 become "Family 1 — Variant 1" and "Family 1 — Variant
        // 41".
        t.name = i % 7 == 0 ? QStringLiteral("Solo %1").arg(i)
                            : QStringLiteral("Family %1 \u2014 Variant %2").arg(i % 40).arg(i);
        // As 40 is even, i and i % 40 are both odd or both even, so the templates of one family
        // all have the same width.
        t.width = i % 2 ? 1200 : 1800;
        t.height = 1800;
        // Marks 455 of the 5,000, spread over solo and family names alike because 11 shares no
        // factor with 7 or 40.
        if (i % 11 == 0) t.overlayType = QStringLiteral("gif");
        RemoteTemplateElement slot;
        slot.kind = QStringLiteral("photoSlot");
        t.elements = {slot, slot, slot};
        templates.append(t);
    }
    for (auto _ : state) {
        QList<LibraryPickerEntry> entries = LibraryEntries::ownLayouts(templates, false);
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_OwnLayouts5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The decode is judged only by its ratio to the parse, which varies less between machines than
    // a time would, while the grouping has no peer and is held to a fixed time.
    return BenchTable::run(
        argc, argv,
        {{"Layout library decode (500 × 4 × 30)", {"BM_DecodeLayoutLibrary"}, BenchTable::Figure{"BM_ParseLayoutLibraryJson"},
          "Qt JSON parse", "ms", BenchTable::ratioAtMost(2)},
         {"Own layouts of 5,000 templates", {"BM_OwnLayouts5000"}, std::nullopt, "", "ms", BenchTable::atMost(5)}});
}
