/*
 * Builds one pool on first use and keeps it, leaving one of the ideal threads free where there are
 * several.
 */
#include "Core/PictureDecodingPool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

QThreadPool& PictureDecodingPool::threads() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setObjectName(QStringLiteral("picture decode"));
        made->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return made;
    }();
    return *pool;
}
