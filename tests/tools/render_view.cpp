// Renders one QML view of the module, with its fixture data, to a PNG so people
// can look at a screen:
//   render-view <View> <out.png> [--size WxH] [--props '{"title":"x"}'] [--backdrop image]
// --backdrop lays an image under the view (for glass and materials).
// Offscreen by default; gtest is linked only because the support library is.

#include "QmlViewLoader.h"
#include "TestEnvironment.h"

#include "Media/BoothSettingsWorkers.h"
#include "UI/Font.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnvironment::makePrivateHome();   // never touch the user's own settings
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
    parser.addOptions({size, props, backdrop});
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) parser.showHelp(2);

    const QStringList dims = parser.value(size).split(u'x');
    const int width = dims.value(0).toInt() > 0 ? dims.value(0).toInt() : 1200;
    const int height = dims.value(1).toInt() > 0 ? dims.value(1).toInt() : 800;

    QVariantMap properties = QmlViewLoader::fixtureProperties(args.at(0));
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
    if (!loader.grab().save(args.at(1))) {
        std::fprintf(stderr, "render-view: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    TestEnvironment::tearDown();
    return 0;
}
