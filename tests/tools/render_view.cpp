// Renders one QML view of the module, with its fixture data, to a PNG so people
// can look at a screen:
//   render-view <View> <out.png> [--size WxH] [--props '{"title":"x"}'] [--backdrop image]
//   render-view --fixture NAME <out.png> [--size WxH] [--wait MS]
//   render-view --list-fixtures
//   --user-default KEY=VALUE (repeatable) sets a user default for the run
// <View> may also be a scene file (tests/fixtures/scenes/*.qml): kit pieces
// shown with sample content.
// --backdrop lays an image under the view (for glass and materials).
// --fixture builds a session in a named state (tests/support/ViewFixtures.cpp)
// and renders the view that state names with it. --wait lets the view run
// that long before the picture is taken (clips, timed phases); without it the
// picture waits (up to about 5 s) until the web pictures the view downloads
// have arrived.
// Offscreen by default (video needs a display: run under xvfb-run); gtest is
// linked only because the support library is.

#include "QmlViewLoader.h"
#include "TestEnvironment.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Media/BoothSettingsWorkers.h"
#include "UI/DownsampledRemoteImageModel.h"
#include "UI/Font.h"
#include "UI/TemplateIconCanvas.h"

#include "Core/UserDefaults.h"
#include "Platform/SoftwareRasteriser.h"
#include "Platform/WebEngineSetup.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>

namespace {

// Whether a web picture under `item` is still on its way.
bool renderViewPicturesPending(const QQuickItem* item) {
    if (const auto* icon = qobject_cast<const TemplateIconCanvas*>(item); icon && icon->isLoading()) return true;
    for (const QObject* child : item->children())
        if (const auto* picture = qobject_cast<const DownsampledRemoteImageModel*>(child);
            picture && picture->isLoading())
            return true;
    const QList<QQuickItem*> items = item->childItems();
    return std::any_of(items.begin(), items.end(),
                       [](const QQuickItem* child) { return renderViewPicturesPending(child); });
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();   // never touch the user's own settings
    // Web pages draw as in the application: on a display, not offscreen.
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") {
        SoftwareRasteriser::configure();
        WebEngineSetup::initialize();
    }
    QGuiApplication app(argc, argv);
    TestEnvironment::installWarningRecorder();
    installBoothSettingsWorkers();
    const QStringList missingFaces = Font::registerApplicationFaces();
    if (!missingFaces.isEmpty())
        std::fprintf(stderr, "render-view: typefaces not registered: %s\n", qPrintable(missingFaces.join(u' ')));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("view"), QStringLiteral("view name, e.g. LaunchSplashView"));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("PNG file to write"));
    QCommandLineOption size(QStringLiteral("size"), QStringLiteral("window size WxH"), QStringLiteral("WxH"),
                            QStringLiteral("1200x800"));
    QCommandLineOption props(QStringLiteral("props"), QStringLiteral("JSON object of initial properties"),
                             QStringLiteral("json"));
    QCommandLineOption backdrop(QStringLiteral("backdrop"), QStringLiteral("image file laid under the view"),
                                QStringLiteral("image"));
    QCommandLineOption fixtureOption(QStringLiteral("fixture"), QStringLiteral("session state to render (see --list-fixtures)"),
                                     QStringLiteral("name"));
    QCommandLineOption listFixtures(QStringLiteral("list-fixtures"), QStringLiteral("print the session states"));
    QCommandLineOption wait(QStringLiteral("wait"), QStringLiteral("milliseconds to run the view before the picture"),
                            QStringLiteral("ms"), QStringLiteral("0"));
    QCommandLineOption userDefault(QStringLiteral("user-default"),
                                   QStringLiteral("a user default of the run (repeatable), e.g. webFontHost=127.0.0.1:8443"),
                                   QStringLiteral("key=value"));
    parser.addOptions({size, props, backdrop, fixtureOption, listFixtures, wait, userDefault});
    parser.process(app);
    for (const QString& pair : parser.values(userDefault)) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals > 0) UserDefaults::standard().setValue(pair.left(equals), pair.mid(equals + 1));
    }
    if (parser.isSet(listFixtures)) {
        for (const QString& line : ViewFixtures::descriptions()) std::printf("%s\n", qPrintable(line));
        return 0;
    }
    std::unique_ptr<ViewFixture> fixture;
    QStringList args = parser.positionalArguments();
    if (parser.isSet(fixtureOption)) {
        fixture = ViewFixtures::make(parser.value(fixtureOption));
        if (!fixture) {
            std::fprintf(stderr, "render-view: no session state \"%s\" could be made\n",
                         qPrintable(parser.value(fixtureOption)));
            return 1;
        }
        if (args.size() == 1) args.prepend(fixture->view);
        if (args.size() == 2 && args.at(0) != fixture->view) {
            std::fprintf(stderr, "render-view: the state shows %s, not %s\n", qPrintable(fixture->view),
                         qPrintable(args.at(0)));
            return 2;
        }
    }
    if (args.size() != 2) parser.showHelp(2);

    const QStringList dims = parser.value(size).split(u'x');
    const int width = dims.value(0).toInt() > 0 ? dims.value(0).toInt() : 1200;
    const int height = dims.value(1).toInt() > 0 ? dims.value(1).toInt() : 800;

    QVariantMap properties = fixture ? fixture->properties : QmlViewLoader::fixtureProperties(args.at(0));
    if (parser.isSet(props)) {
        const QVariantMap given = QJsonDocument::fromJson(parser.value(props).toUtf8()).object().toVariantMap();
        for (auto it = given.begin(); it != given.end(); ++it) properties.insert(it.key(), it.value());
    }

    QmlViewLoader loader;
    if (parser.isSet(backdrop)) loader.setBackdrop(parser.value(backdrop));
    QString error;
    if (!loader.load(args.at(0), properties, width, height, &error)) {
        std::fprintf(stderr, "render-view: %s\n", qPrintable(error));
        return 1;
    }
    if (fixture && fixture->afterLoad) fixture->afterLoad(loader.object());
    if (const int ms = parser.value(wait).toInt(); ms > 0) {
        runEventLoopFor(ms);
    } else if (QQuickWindow* window = loader.window()) {
        // Settled: no picture on its way, and none started over a further 300 ms.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000) {
            waitUntil([window] { return !renderViewPicturesPending(window->contentItem()); }, 5000);
            runEventLoopFor(300);
            if (!renderViewPicturesPending(window->contentItem())) break;
        }
    }
    if (!loader.grab().save(args.at(1))) {
        std::fprintf(stderr, "render-view: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    TestEnvironment::tearDown();
    return 0;
}
