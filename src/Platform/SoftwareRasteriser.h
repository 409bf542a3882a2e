#pragma once

// Mesa's software rasteriser (llvmpipe: what draws where there is no GPU, as
// on kiosks without one and under Xvfb) starts a drawing thread per core and
// wakes every one of them for each frame. The booth's frames are light 2D
// work, and waking eight threads thirty times a second costs more CPU than
// the drawing they share: a looping full-window clip took about a quarter
// more CPU with eight than with two. Two keep a frame's drawing shared
// without that cost.
namespace SoftwareRasteriser {

// Limits the rasteriser to two drawing threads unless LP_NUM_THREADS is
// already set. Call before the first OpenGL context is made; GPU drivers
// ignore the setting.
void limitDrawingThreads();

}  // namespace SoftwareRasteriser
