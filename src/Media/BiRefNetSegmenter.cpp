#include "BiRefNetSegmenter.h"

#include <QMutex>

namespace {

QMutex loadLock;
bool loaded = false;

}  // namespace

bool BiRefNetSegmenter::preload() {
    QMutexLocker lock(&loadLock);
    // No model ships with the application yet, so there is nothing to load.
    return loaded;
}
