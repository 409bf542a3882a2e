// The font family row: grouping the library's 43 options and 500 uploaded
// fonts into the list's sections (target at most 150 µs), and the first frame
// of the opened list, offscreen, with every one of the 39 web fonts
// registered in a face of its own, against the same list where every key is
// registered in the system's face (target at most 3 times that). The faces
// come from a loopback HTTPS stylesheet host (the tests' StylesheetPeer)
// serving the font files Debian installs, so both libraries load the way the
// app does and opening the list has nothing left to fetch.

#include "BenchTable.h"
#include "QmlViewLoader.h"
#include "StylesheetPeer.h"
#include "TestEnvironment.h"
#include "Core/UserDefaults.h"
#include "Media/FontLibrary.h"
#include "Service/ServiceTrust.h"
#include "UI/Font.h"
#include "UI/FontFamilyRowModel.h"

#include <QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace font_family_row_bench {

QList<FontLibraryOption> optionsWithUploads(int uploads) {
    QList<FontLibraryOption> options = FontLibrary::systemOptions() + FontLibrary::googleOptions();
    for (int i = 0; i < uploads; ++i)
        options.append({QStringLiteral("custom-font_%1").arg(i), QStringLiteral("Uploaded face %1").arg(i),
                        QStringLiteral("Uploaded"), std::nullopt});
    return options;
}

void Groups543(benchmark::State& state) {
    const QList<FontLibraryOption> options = optionsWithUploads(500);
    for (auto _ : state) benchmark::DoNotOptimize(FontFamilyRowModel::groups(options));
    if (FontFamilyRowModel::groups(options).size() != 7) state.SkipWithError("not seven groups");
}

// The installed font files, but for colour emoji and the maths face.
QStringList installedFaces() {
    QStringList files;
    QDirIterator it(QStringLiteral("/usr/share/fonts/truetype"), {QStringLiteral("*.ttf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!file.contains(QLatin1String("Emoji")) && !file.contains(QLatin1String("Math"))) files << file;
    }
    files.sort();
    return files;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stylesheet host for the catalogue: family i gets face i of the installed
// files ("own" faces), or every family the system's face.
struct FaceHost {
    StylesheetPeer peer;
    QStringList families;
    bool systemFace = false;

    FaceHost() {
        for (const FontLibraryOption& option : FontLibrary::googleOptions()) families << *option.googleFamily;
        const QStringList faces = installedFaces();
        for (qsizetype i = 0; i < families.size() && !faces.isEmpty(); ++i)
            peer.files.insert(QString::number(i) + QStringLiteral(".ttf"),
                              {200, readAll(faces.at(i % faces.size())), "font/ttf"});
        peer.files.insert(QStringLiteral("system.ttf"),
                          {200, readAll(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")), "font/ttf"});
        // One weight each: the weight form is refused, the bare form answered.
        peer.css = [this](const QString& form) -> StylesheetPeer::Answer {
            const qsizetype index = families.indexOf(form);
            if (index < 0) return {400, "Font family not found", "text/plain"};
            const QString file = systemFace ? QStringLiteral("system.ttf") : QString::number(index) + QStringLiteral(".ttf");
            return {200, ("@font-face {\n  font-family: '" + form + "';\n  font-weight: 400;\n  src: url(" +
                          peer.origin() + "/f/" + file + ") format('truetype');\n}\n")
                             .toUtf8()};
        };
    }
};

struct Libraries {
    QTemporaryDir folders;
    std::unique_ptr<FontLibrary> ownFaces;
    std::unique_ptr<FontLibrary> systemFace;
    QString error;

    Libraries() {
        FaceHost host;
        if (!host.peer.isRunning()) {
            error = "the stylesheet host did not start";
            return;
        }
        UserDefaults::standard().setValue("serviceCAFile", BoothServiceProcess::caCertificatePath());
        UserDefaults::standard().setValue("webFontHost", host.peer.host());
        ServiceTrust::install();
        QStringList keys;
        for (const FontLibraryOption& option : FontLibrary::googleOptions()) keys << option.value;
        ownFaces = std::make_unique<FontLibrary>(folders.path() + "/own");
        QCoro::waitFor(ownFaces->prepare(keys));
        host.systemFace = true;
        systemFace = std::make_unique<FontLibrary>(folders.path() + "/system");
        QCoro::waitFor(systemFace->prepare(keys));
        UserDefaults::standard().setValue("webFontHost", StylesheetPeer::closedHost());
        for (const QString& key : keys) {
            if (!ownFaces->registeredFamily(key) || !systemFace->registeredFamily(key))
                error = "a web font did not register: " + key;
        }
    }
};

std::unique_ptr<Libraries> libraries;

Libraries& sharedLibraries() {
    if (!libraries) libraries = std::make_unique<Libraries>();
    return *libraries;
}

// Per iteration: a new window with the row in a form ("gf-lora" chosen), on
// screen and settled; then the time from the click's toggle to the first
// frame that shows the list.
void openListFirstFrame(benchmark::State& state, FontLibrary* fonts) {
    QmlViewLoader loader;   // an engine with the module and its image providers
    QQmlEngine& engine = loader.engine();
    engine.rootContext()->setContextProperty(QStringLiteral("benchFonts"), fonts);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vorquillane\n"
                      "Window { width: 900; height: 800; visible: true; color: \"#F3F3F3\"\n"
                      "  FontFamilyRow { objectName: \"row\"; x: 60; y: 560; width: 440;\n"
                      "    label: \"Button label font\"; selection: \"gf-lora\"; fonts: benchFonts } }",
                      QUrl());
    int shownEntries = 0;
    double first = -1;
    for (auto _ : state) {
        std::unique_ptr<QObject> root(component.create());
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        if (!window) return state.SkipWithError(component.errorString().toUtf8().constData());
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        if (!swapped.wait(5000)) return state.SkipWithError("the window showed no frame");
        auto* model = window->findChild<QQuickItem*>(QStringLiteral("row"))->property("model").value<FontFamilyRowModel*>();
        QSignalSpy settled(window, &QQuickWindow::frameSwapped);
        settled.wait(100);
        swapped.clear();
        QElapsedTimer timer;
        timer.start();
        model->toggle();
        if (!swapped.wait(5000)) return state.SkipWithError("the open list showed no frame");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (first < 0) first = double(timer.nsecsElapsed()) / 1e6;
        shownEntries = 0;
        std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("fontFamilyEntry") && item->isVisible()) ++shownEntries;
            for (QQuickItem* child : item->childItems()) count(child);
        };
        count(window->contentItem());
    }
    state.counters["entries"] = shownEntries;
    state.counters["first_ms"] = first;
}

// Opens the list once in the system font before anything is measured, so
// neither side pays for the process's first window, style and list.
void warmUp() {
    QTemporaryDir folder;
    FontLibrary nothingRegistered(folder.path());
    QmlViewLoader loader;   // an engine with the module and its image providers
    QQmlEngine& engine = loader.engine();
    engine.rootContext()->setContextProperty(QStringLiteral("benchFonts"), &nothingRegistered);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vorquillane\n"
                      "Window { width: 900; height: 800; visible: true\n"
                      "  FontFamilyRow { objectName: \"row\"; x: 60; y: 560; width: 440; fonts: benchFonts } }",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) return;
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    swapped.wait(5000);
    window->findChild<QQuickItem*>(QStringLiteral("row"))->property("model").value<FontFamilyRowModel*>()->toggle();
    swapped.wait(5000);
}

void OpenListOwnFaces(benchmark::State& state) {
    Libraries& fonts = sharedLibraries();
    if (!fonts.error.isEmpty()) return state.SkipWithError(fonts.error.toUtf8().constData());
    openListFirstFrame(state, fonts.ownFaces.get());
}

void OpenListSystemFace(benchmark::State& state) {
    Libraries& fonts = sharedLibraries();
    if (!fonts.error.isEmpty()) return state.SkipWithError(fonts.error.toUtf8().constData());
    openListFirstFrame(state, fonts.systemFace.get());
}

}  // namespace font_family_row_bench

using namespace font_family_row_bench;

BENCHMARK(Groups543)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(OpenListSystemFace)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(OpenListOwnFaces)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();
    QGuiApplication application(argc, argv);
    Font::registerApplicationFaces();
    // Nothing is fetched from outside: a closed port until the host is up.
    UserDefaults::standard().setValue("webFontHost", StylesheetPeer::closedHost());
    warmUp();
    using namespace BenchTable;
    const int result =
        run(argc, argv,
            {
                {"font list groups, 43 + 500 uploaded options", Figure("Groups543"), std::nullopt, "", "us",
                 atMost(150)},
                {"open font list, first frame, 39 web fonts", Figure("OpenListOwnFaces"), Figure("OpenListSystemFace"),
                 "same list in the system face", "ms", ratioAtMost(3)},
                {"open font list, the first opening alone, 39 web fonts", Figure("OpenListOwnFaces", "first_ms"),
                 Figure("OpenListSystemFace", "first_ms"), "same list in the system face", "ms", reportedOnly()},
            });
    libraries.reset();
    TestEnvironment::tearDown();
    return result;
}
