#pragma once

// Mesa's software rasteriser (llvmpipe: what draws where there is no GPU, as
// on kiosks without one and under Xvfb) hands each frame to a drawing thread
// per core and waits for them. The booth's frames are light 2D work, and the
// hand-offs cost more CPU than the drawing they share: per frame of the
// glass materials' scene, 21 ms of CPU with eight threads, 12.5 with two
// and 7.3 drawn on the calling thread, which still draws it over 100 times a
// second; a looping full-window clip takes a quarter less CPU.
namespace SoftwareRasteriser {

// Has the rasteriser draw on the thread that asks for the frame (the scene
// graph's render thread) unless LP_NUM_THREADS is already set. Call before
// the first OpenGL context is made; GPU drivers ignore the setting.
void drawOnCallingThread();

}  // namespace SoftwareRasteriser
