#pragma once

#include <QImage>
#include <QSize>

// The soft picture behind a photo under review: the photo cut to the
// window's shape (filling it, centred), made small and blurred there. The
// view stretches the small picture across the window, which looks the same
// as blurring the whole window and costs a fraction of it.
//
// Pure functions, safe on any thread; callers run them off the GUI thread.
namespace ReviewBackdrop {

// The backdrop is worked at 1/`downscale` of the window's size.
inline constexpr int downscale = 8;

// The part of an image of `imageSize` that fills a window of `windowSize`
// (largest centred rectangle of the window's shape). Empty when either is.
QRect fillCrop(QSize imageSize, QSize windowSize);

// The blurred backdrop of `photo` for a window of `windowSize`, blurred with
// `blurRadius` window points (a Gaussian of half that deviation). A null
// image when the photo or the window is empty.
QImage make(const QImage& photo, QSize windowSize, double blurRadius = 40);

// The same backdrop the plain way: the photo scaled to the whole window and
// blurred there (the yardstick of the benchmark).
QImage makeFullSize(const QImage& photo, QSize windowSize, double blurRadius = 40);

}  // namespace ReviewBackdrop
