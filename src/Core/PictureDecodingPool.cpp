#include "Core/PictureDecodingPool.h"

#include <QThread>
#include <QThreadPool>

QThreadPool& PictureDecodingPool::threads() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(QThread::idealThreadCount());
        return made;
    }();
    return *pool;
}
