#pragma once

#include <QString>
#include <QStringList>

// Loads the plugin libraries of QML modules before an engine imports them.
//
// A window's first imports make the engine's loader thread load each module's
// plugin library (and the libraries it links) one after another, and every
// symbol of those libraries is looked up through the application's long list
// of linked libraries: a few milliseconds the window waits for. Loaded on a
// worker while the engine is still setting up, the libraries are in the
// process when the loader thread asks for them, and its load returns at once.
// The engine still imports, registers and instantiates the modules itself:
// a library loaded here only has its static initialisers run earlier, on the
// worker, as the engine's own load would run them.
//
// Thread-safe: call from any thread. Nothing is ever unloaded.
namespace QmlModulePreloader {

// The modules with a plugin library that the application window imports for
// its first frame (the splash): Shapes, which draws its spinner. Qt Quick
// and the application's own module are in the process already; the Controls
// come with the menu bar, behind the first frame.
QStringList firstFrameModules();

// The plugin library files of `modules` (dotted names such as
// "QtQuick.Controls"), in order: for each module, the qmldir of the first
// local folder of `importPaths` that has one, its "plugin" or "optional
// plugin" line, and that library when it exists beside the qmldir. A module
// without a qmldir, without a plugin line or whose library is missing gives
// nothing; resource paths (":/", "qrc:") are skipped; no file is listed twice.
QStringList pluginFiles(const QStringList& modules, const QStringList& importPaths);

// Loads each file as the engine would (kept loaded); the number that loaded.
// A file that is not a loadable library is skipped.
int load(const QStringList& files);

}  // namespace QmlModulePreloader
