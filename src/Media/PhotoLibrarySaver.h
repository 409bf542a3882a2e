#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>

// Keeps a PNG copy of a finished still photo in the user's Pictures folder:
// "Vorquillane/Vorquillane-<seconds since 1970>.png".
//
// The file is written through a temporary file in that folder and renamed
// into place, so a copy is never half written. The same picture saved again
// under the same name replaces itself; a different picture already holding
// the name is kept, and the new copy is named "…-2.png" (then "-3", …).
class PhotoLibrarySaver {
public:
    PhotoLibrarySaver() = delete;

    // Calls `completion` exactly once, before returning, with true when the
    // copy is in place: false for a picture that cannot be encoded, a folder
    // that cannot be made (a plain file in its place, no permission) or a
    // write that fails. Nothing is logged.
    static void save(const QImage& image, const std::function<void(bool)>& completion,
                     qint64 secondsSince1970 = QDateTime::currentSecsSinceEpoch());

    // The folder of the copies.
    static QString folder();
};
