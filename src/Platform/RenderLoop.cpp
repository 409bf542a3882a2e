#include "Platform/RenderLoop.h"

#include <QtGlobal>

void RenderLoop::renderOnGuiThread() {
    // An operator's own choice of loop is kept.
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP")) qputenv("QSG_RENDER_LOOP", "basic");
}
