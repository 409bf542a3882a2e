/*
 * Turns module names into plugin library paths by reading qmldir files on disk, then loads such
 * libraries into the process. The list from pluginFiles() can go straight to load(); nothing is
 * remembered between the two calls, so the caller carries it.
 */
#include "QmlModulePreloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

namespace {

// The library a qmldir's plugin line names: "plugin <name> [<folder>]" or
// "optional plugin <name> [<folder>]"; a folder is relative to the qmldir's.
QString pluginLibraryOf(const QString& qmldirPath) {
    QFile qmldir(qmldirPath);
    if (!qmldir.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    const QString moduleFolder = QFileInfo(qmldirPath).absolutePath();
    while (!qmldir.atEnd()) {
        const QStringList words =
            QString::fromUtf8(qmldir.readLine()).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Index of the word that must be "plugin". For "optional plugin foo bin" it is 1, so the
        // name is word 2 and the folder word 3; for "plugin foo" it is 0 and the module's own
        // folder is used.
        qsizetype at = 0;
        if (words.size() > 1 && words.at(0) == QLatin1String("optional")) at = 1;
        if (words.size() < at + 2 || words.at(at) != QLatin1String("plugin")) continue;
        const QString name = words.at(at + 1);
        const QDir folder(words.size() > at + 2 ? QDir(moduleFolder).filePath(words.at(at + 2)) : moduleFolder);
        const QString file = folder.filePath(QStringLiteral("lib") + name + QStringLiteral(".so"));
        // The first plugin line decides: when its library is missing the result is empty, and
        // later lines are not tried.
        return QFileInfo::exists(file) ? QFileInfo(file).absoluteFilePath() : QString();
    }
    return {};
}

bool isLocalFolder(const QString& path) {
    return !path.isEmpty() && !path.startsWith(QLatin1Char(':')) && !path.startsWith(QLatin1String("qrc:"));
}

}  // namespace

QStringList QmlModulePreloader::firstFrameModules() { return {QStringLiteral("QtQuick.Shapes")}; }

QStringList QmlModulePreloader::pluginFiles(const QStringList& modules, const QStringList& importPaths) {
    QStringList files;
    for (const QString& module : modules) {
        // "QtQuick.Shapes" becomes "QtQuick/Shapes", so its qmldir is sought at
        // "QtQuick/Shapes/qmldir" under each import path.
        const QString relative = QString(module).replace(QLatin1Char('.'), QLatin1Char('/'));
        for (const QString& importPath : importPaths) {
            if (!isLocalFolder(importPath)) continue;
            const QString qmldir = QDir(importPath).filePath(relative + QStringLiteral("/qmldir"));
            if (!QFileInfo::exists(qmldir)) continue;
            // The first folder with the module is the one the engine imports.
            const QString library = pluginLibraryOf(qmldir);
            if (!library.isEmpty() && !files.contains(library)) files << library;
            // Stops even when no library was found, so that a later import path cannot supply the
            // plugin of another copy of the module.
            break;
        }
    }
    return files;
}

int QmlModulePreloader::load(const QStringList& files) {
    int loaded = 0;
    for (const QString& file : files) {
        // QLibrary keeps the library loaded once this object goes.
        QLibrary library(file);
        if (library.load()) ++loaded;
    }
    return loaded;
}
