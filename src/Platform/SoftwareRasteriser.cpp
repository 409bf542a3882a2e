#include "Platform/SoftwareRasteriser.h"

#include <QtGlobal>

void SoftwareRasteriser::drawOnCallingThread() {
    // No drawing threads: llvmpipe then rasterises in the thread that flushes.
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "0");
}
