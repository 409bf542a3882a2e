// The library picker's `shown` cards over 2,000 entries: one query (the
// search text changing between two words, each change applied row by row)
// against a QSortFilterProxyModel's fixed-string filter over the same
// titles. Targets: at most 1 ms a query, and no slower than the proxy.

#include "BenchTable.h"

#include "Content/LibraryPickerShownModel.h"

#include <QSortFilterProxyModel>
#include <QStringListModel>

namespace {

// The first word changes with each title and the second every eight, so the word pairs repeat
// after 64 titles; title 9 is "Party Party frame 9". The number at the end keeps each title
// unique, which matters because the entries use it as their id. "Garden" is in 474 of the titles
// and "Party" in another such 474, with 64 holding both.
const QStringList& benchTitles() {
    static const QStringList titles = [] {
        const QStringList words = {"Garden", "Party", "Wedding", "Gold", "Neon", "Classic", "Retro", "Winter"};
        QStringList list;
        for (int i = 0; i < 2000; ++i)
            list.append(words.at(i % words.size()) + QStringLiteral(" ") + words.at((i / 8) % words.size()) +
                        QStringLiteral(" frame %1").arg(i));
        return list;
    }();
    return titles;
}

QList<LibraryPickerEntry> benchEntries() {
    QList<LibraryPickerEntry> entries;
    for (const QString& title : benchTitles()) {
        LibraryPickerEntry entry;
        entry.id = title;
        entry.title = title;
        entry.category = QStringLiteral("Wedding");
        LibraryPickerVariant variant;
        variant.id = title;
        variant.templateValue.width = 1080;
        variant.templateValue.height = 1920;
        entry.variants = {variant};
        entries.append(entry);
    }
    return entries;
}

void ShownQuery(benchmark::State& state) {
    LibraryPickerShownModel shown;
    // The library is loaded outside the loop, so a pass measures only the change of filter.
    shown.setLibrary(benchEntries());
    int i = 0;
    for (auto _ : state) {
        // The counter goes up before the test, so odd passes search "garden" and even ones
        // "party". Two passes running never ask for the same text, which would leave nothing to
        // change.
        shown.setFilter(QStringLiteral("all"), ++i % 2 ? QStringLiteral("garden") : QStringLiteral("party"));
        benchmark::DoNotOptimize(shown.rowCount());
    }
}

void ProxyQuery(benchmark::State& state) {
    QStringListModel source(benchTitles());
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    // The proxy matches case by default, and the lower-case search words would then find none of
    // the capitalised titles.
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    int i = 0;
    for (auto _ : state) {
        proxy.setFilterFixedString(++i % 2 ? QStringLiteral("garden") : QStringLiteral("party"));
        // Asking for the count makes the proxy build its row mapping on the first pass; later
        // filter changes then have rows to add and remove.
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}

}  // namespace

BENCHMARK(ShownQuery)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(ProxyQuery)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

int main(int argc, char** argv) {
    return BenchTable::run(argc, argv,
                           {{"shown over 2,000 entries, per query", BenchTable::Figure("ShownQuery"), std::nullopt, "",
                             "ms", BenchTable::atMost(1)},
                            {"shown ÷ QSortFilterProxyModel fixed-string filter", BenchTable::Figure("ShownQuery"),
                             BenchTable::Figure("ProxyQuery"), "QSortFilterProxyModel", "ms", BenchTable::ratioAtMost(1)}});
}
