#include "Platform/SoftwareRasteriser.h"

#include <QtGlobal>

void SoftwareRasteriser::configure() {
    // No drawing threads: llvmpipe then rasterises in the thread that flushes.
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "0");
    // Qt Quick's default for every window's QQuickGraphicsConfiguration.
    if (!qEnvironmentVariableIsSet("QSG_NO_DEPTH_BUFFER")) qputenv("QSG_NO_DEPTH_BUFFER", "1");
}
