#pragma once

#include <QString>
#include <QStringList>

// Names every folder the application uses. Nothing else builds a path from a
// home folder.
//
// What the booth stores is its user's alone: the process creates files 0600
// and folders 0700 (restrictNewFilesToOwner(), first thing in main()), and
// anything of ours an earlier run left readable by others is tightened once
// at start (tightenOwnedModes()). A later folder or file of the app's own
// directly below a shared XDG folder is added to ownedPaths().
namespace AppPaths {

QString home();
QString configHome();             // XDG config home: user defaults
QString applicationSupport();     // XDG data home, the user's Application Support
QString vorquillaneSupport();     // applicationSupport()/Vorquillane
QString cacheHome();              // XDG cache home: the URL cache
QString stateHome();              // XDG state home: the debug log
QString pictures();               // the user's Pictures folder
QString temporary();              // the system's temporary folder

// Creates `path` (and its missing parents) owner-only (0700) when missing;
// returns whether it exists as a folder. Folders already there keep their mode.
bool ensureDirectory(const QString& path);

// Sets the process's file-creation mask to 077, so every file and folder the
// process (and the programs it starts) creates is its user's alone. Call it
// before anything is written.
void restrictNewFilesToOwner();

// The app's own folders and files below the shared XDG folders.
QStringList ownedPaths();

// Takes group and other permissions off every owned path and everything
// beneath it. Only modes change: nothing is deleted, moved or rewritten, and
// symbolic links are neither followed nor changed. Returns how many files and
// folders were tightened.
int tightenOwnedModes();

}  // namespace AppPaths
