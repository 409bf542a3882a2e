// The plugin libraries of QML modules are found as the engine finds them
// (the first import folder with the module's qmldir, its plugin line, the
// library beside it), and loading them ahead leaves the engine's own import
// of those modules working.

#include "UI/QmlModulePreloader.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

}  // namespace

TEST(QmlModulePreloader, PluginFilesAreTheLibrariesTheModulesQmldirsName) {
    QTemporaryDir first;
    QTemporaryDir second;
    const QString a = first.path();
    const QString b = second.path();
    writeFile(a + "/Alpha/Beta/qmldir", "module Alpha.Beta\nlinktarget Qt6::beta\nplugin betaplugin\nclassname Beta\n");
    writeFile(a + "/Alpha/Beta/libbetaplugin.so", "");
    writeFile(a + "/Gamma/qmldir", "module Gamma\n  optional   plugin gammaplugin\n");
    writeFile(a + "/Gamma/libgammaplugin.so", "");
    writeFile(a + "/Delta/qmldir", "module Delta\nDelta 1.0 Delta.qml\n");
    writeFile(a + "/Epsilon/qmldir", "module Epsilon\nplugin epsilonplugin\n");   // its library is missing
    writeFile(a + "/Zeta/qmldir", "module Zeta\nplugin zetaplugin lib\n");
    writeFile(a + "/Zeta/lib/libzetaplugin.so", "");
    // Eta is in both folders: the first one is the engine's.
    writeFile(a + "/Eta/qmldir", "module Eta\nplugin etaplugin\n");
    writeFile(a + "/Eta/libetaplugin.so", "");
    writeFile(b + "/Eta/qmldir", "module Eta\nplugin otheretaplugin\n");
    writeFile(b + "/Eta/libotheretaplugin.so", "");
    // Theta is only in the second folder.
    writeFile(b + "/Theta/qmldir", "module Theta\nplugin thetaplugin\n");
    writeFile(b + "/Theta/libthetaplugin.so", "");

    const QStringList paths{QStringLiteral("qrc:/qt-project.org/imports"), QStringLiteral(":/imports"), a, b};
    struct Case {
        QStringList modules;
        QStringList files;
    };
    const Case cases[] = {
        {{"Alpha.Beta"}, {a + "/Alpha/Beta/libbetaplugin.so"}},
        {{"Gamma"}, {a + "/Gamma/libgammaplugin.so"}},
        {{"Delta"}, {}},
        {{"Epsilon"}, {}},
        {{"Missing"}, {}},
        {{"Zeta"}, {a + "/Zeta/lib/libzetaplugin.so"}},
        {{"Eta"}, {a + "/Eta/libetaplugin.so"}},
        {{"Theta"}, {b + "/Theta/libthetaplugin.so"}},
        // In the order asked for, each library once.
        {{"Theta", "Missing", "Alpha.Beta", "Theta"}, {b + "/Theta/libthetaplugin.so", a + "/Alpha/Beta/libbetaplugin.so"}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const QString& file : c.files) expected << QFileInfo(file).absoluteFilePath();
        EXPECT_EQ(QmlModulePreloader::pluginFiles(c.modules, paths), expected) << c.modules.join(',').toStdString();
    }
    // A file that is not a library does not load, and nothing breaks.
    EXPECT_EQ(QmlModulePreloader::load({a + "/Alpha/Beta/libbetaplugin.so", a + "/Nowhere/libnone.so"}), 0);
}

TEST(QmlModulePreloader, QtsOwnModulesLoadAheadAndTheEngineStillImportsThem) {
    const QString qtImports = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
    const QStringList modules = QmlModulePreloader::firstFrameModules();
    const QStringList files = QmlModulePreloader::pluginFiles(modules, {qtImports});
    // Every module the first frame imports has its plugin library here.
    EXPECT_EQ(files.size(), modules.size());
    for (const QString& file : files) EXPECT_TRUE(file.startsWith(qtImports)) << file.toStdString();
    EXPECT_EQ(QmlModulePreloader::load(files), files.size());

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Shapes\n"
                      "Window {\n"
                      "    Shape { ShapePath { PathLine { x: 10; y: 10 } } }\n"
                      "}\n",
                      QUrl(QStringLiteral("qrc:/inline/PreloadedImports.qml")));
    std::unique_ptr<QObject> window(component.create());
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    EXPECT_TRUE(window->inherits("QQuickWindow"));
}
