#pragma once

#include "Media/SlowMo360Processor.h"

// Reaches the slow-motion pipeline's private steps for the tests that check
// them one by one.
struct SlowMo360ProcessorTestAccess {
    static QList<double> segmentSpeeds(qsizetype frameCount, double totalSeconds,
                                       const QList<SlowMoTimelineClip>& clips) {
        return SlowMo360Processor::segmentSpeeds(frameCount, totalSeconds, clips);
    }
    static TimedFrames retimedAndReversed(const TimedFrames& frames, const QList<double>& speeds, bool reverse) {
        return SlowMo360Processor::retimedAndReversed(frames, speeds, reverse);
    }
    static int cgOrientation(const QTransform& transform) {
        return int(SlowMo360Processor::cgOrientation(transform));
    }
    static QTransform applyOrientation(QSize size, int orientation, bool flip, QSize* oriented) {
        return SlowMo360Processor::applyOrientation(size, SlowMo360Processor::PixelOrientation(orientation), flip,
                                                    oriented);
    }
    // The downloaded file, and the files the run would delete.
    static QCoro::Task<std::optional<QString>> resolveAssetURL(QString text, std::shared_ptr<QStringList> files) {
        return SlowMo360Processor::resolveAssetURL(std::move(text), std::move(files));
    }
};
