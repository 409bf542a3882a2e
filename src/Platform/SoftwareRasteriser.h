#pragma once

// Mesa's software rasteriser (llvmpipe: what draws where there is no GPU, as
// on kiosks without one and under Xvfb) hands each frame to a drawing thread
// per core and waits for them. The booth's frames are light 2D work, and the
// hand-offs cost more CPU than the drawing they share: per frame of the
// glass materials' scene, 21 ms of CPU with eight threads, 12.5 with two
// and 7.3 drawn on the calling thread, which still draws it over 100 times a
// second; a looping full-window clip takes a quarter less CPU.
//
// Qt Quick also draws 2D scenes with a depth buffer by default, to sort its
// opaque batches, and clears it with the window at every frame: for the
// rasteriser a fill of the whole window, which a 1280 × 720 clip view paid
// once more beside the frame's own clear (near a third of its render
// thread's CPU). The booth's scenes are drawn back to front instead; on a
// GPU that only gives up some of the renderer's batching, which such light
// scenes do not need.
namespace SoftwareRasteriser {

// Has the rasteriser draw on the thread that asks for the frame (the scene
// graph's render thread) unless LP_NUM_THREADS is already set, and Qt Quick
// draw 2D without a depth buffer unless QSG_NO_DEPTH_BUFFER is already set.
// Call before the first OpenGL context is made; GPU drivers ignore the
// thread setting.
void configure();

}  // namespace SoftwareRasteriser
