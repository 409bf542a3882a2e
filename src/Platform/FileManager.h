#pragma once

#include <QString>

// The desktop's file manager.
namespace FileManager {

// Shows the local file `path` selected in the file manager
// (org.freedesktop.FileManager1.ShowItems on the session bus); when no file
// manager answers, opens the file's folder. False when neither could be done.
bool showItem(const QString& path);

}  // namespace FileManager
