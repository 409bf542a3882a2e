#include "Platform/SoftwareRasteriser.h"

#include <QtGlobal>

void SoftwareRasteriser::limitDrawingThreads() {
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "2");
}
