#pragma once

#include <QCoro/QCoroTask>
#include <QSizeF>
#include <QTransform>
#include <QUrl>

// Makes a copy of a movie recorded on the tethered DSLR whose video track is
// shown turned by the camera's stored live-view rotation, without
// re-encoding: the first video track and the first audio track are copied
// sample for sample into "dslr-rotated-<UUID>.mov" in the temporary folder,
// and that copy's video track header gets the display matrix T below.
//
// T turns the picture counter-clockwise by `degrees` (as the DSLR's live view
// is turned), after the track's own matrix, and moves it back to start at the
// origin.
//
// rotated() never fails: anything that goes wrong gives back `url` itself,
// so the caller always has a playable movie; only a failed copy is logged.
// The blocking work runs on a pool thread; the task resumes on the thread
// that awaits it. Neither the source nor the copy is ever deleted here
// (a failed copy leaves no file).
class DSLRMovieRotator {
public:
    DSLRMovieRotator() = delete;

    // The rotated copy, or `url` when `degrees` is not 90, 180 or 270 or the
    // movie cannot be turned.
    static QCoro::Task<QUrl> rotated(QUrl url, qint64 degrees);

private:
    static QUrl rotatedNow(const QUrl& url, qint64 degrees);
    // T for a track with `preferredTransform` and frames of `naturalSize`.
    static QTransform displayTransform(const QTransform& preferredTransform, const QSizeF& naturalSize,
                                       qint64 degrees);
};
