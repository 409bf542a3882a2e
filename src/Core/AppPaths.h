#pragma once

#include <QString>

// Names every folder the application uses. Nothing else builds a path from a
// home folder.
namespace AppPaths {

QString home();
QString configHome();             // XDG config home: user defaults
QString applicationSupport();     // XDG data home, the user's Application Support
QString vorquillaneSupport();     // applicationSupport()/Vorquillane
QString stateHome();              // XDG state home: the debug log
QString pictures();               // the user's Pictures folder
QString temporary();              // the system's temporary folder

// Creates `path` (and its parents) when missing; returns whether it exists.
bool ensureDirectory(const QString& path);

}  // namespace AppPaths
