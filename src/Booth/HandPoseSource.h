#pragma once

#include "Platform/CameraFrame.h"

#include <QList>

#include <optional>

// One hand seen in a frame: its wrist's horizontal position as a fraction of
// the frame width (0 at the left edge of the frame as the camera delivers it,
// 1 at the right edge) and how sure the detector is, from 0 to 1.
struct HandPose {
    double wristX = 0;
    float confidence = 0;
};

// Finds at most one hand per frame. Called on the frame delivery thread only.
class HandPoseSource {
public:
    virtual ~HandPoseSource() = default;
    // Nothing when no hand is seen or the frame cannot be analysed.
    virtual std::optional<HandPose> detectHand(const CameraFrame& frame) = 0;
};

// A hand found by motion: the frame is reduced to a coarse grid of brightness,
// compared with the previous analysed frame, and the centre of the cells that
// changed stands for the wrist. The confidence grows with the size of the
// moving region up to a hand's worth and falls again when most of the picture
// changes at once (a light switched, the camera knocked). Changes scattered
// over more than `maximumRegions` groups of columns (a panning picture,
// flicker across the frame) are no hand at all: a moving hand leaves at most
// two, where it was and where it is.
class MotionHandPoseSource : public HandPoseSource {
public:
    static constexpr int gridWidth = 64;
    static constexpr int changeThreshold = 24;         // of 255 levels of brightness
    static constexpr double handFraction = 0.02;       // moving share that gives full confidence
    static constexpr double wholePictureFraction = 0.35;  // beyond this, confidence falls
    static constexpr double noiseFraction = 0.002;     // below this, nothing moved
    static constexpr int maximumRegions = 3;           // groups of changed columns
    static constexpr int regionGap = 2;                // empty columns that part two groups

    std::optional<HandPose> detectHand(const CameraFrame& frame) override;

private:
    QList<int> m_previous;
    int m_previousWidth = 0;
    int m_previousHeight = 0;
};
