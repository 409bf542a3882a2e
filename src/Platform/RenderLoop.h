#pragma once

// Which thread Qt Quick renders on.
//
// Qt 6.4 keeps FreeType faces in a cache per thread, yet a face is freed on
// whichever thread lets go of it last without leaving the other thread's
// cache. With a render thread (Qt's "threaded" loop on OpenGL displays) a
// font added at run time, as the template editor adds downloaded and uploaded
// typefaces, empties the GUI thread's cache while the render thread's glyph
// caches still hold the faces; once they drop them, the next text laid out in
// that face reads freed memory and the app crashes. Rendering on the GUI
// thread keeps every face on one thread.
namespace RenderLoop {

// Has Qt Quick render every window on the GUI thread (the "basic" loop)
// unless QSG_RENDER_LOOP already names a loop. Call before the first window
// is shown.
void renderOnGuiThread();

}  // namespace RenderLoop
