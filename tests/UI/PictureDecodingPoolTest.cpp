// The views' pictures decode on threads of their own: with every thread of
// Qt's global pool held (as Qt's own painting and conversions hold them while
// a frame waits), a downsampled picture and a card cover still come, from the
// stand-in service over HTTPS.

#include "BoothServiceProcess.h"
#include "WaitUntil.h"

#include "Core/PictureDecodingPool.h"
#include "Core/UserDefaults.h"
#include "Service/ServiceTrust.h"
#include "UI/DownsampledRemoteImageModel.h"
#include "UI/RetryingRemoteImageModel.h"

#include <QNetworkAccessManager>
#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>

namespace picture_decoding_pool_test {

// Holds every thread of Qt's global pool until it goes.
class GlobalPoolHeld {
public:
    GlobalPoolHeld() : m_threads(QThreadPool::globalInstance()->maxThreadCount()) {
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_release.acquire();
            });
        m_started.acquire(m_threads);
    }
    ~GlobalPoolHeld() {
        m_release.release(m_threads);
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    int m_threads;
    QSemaphore m_started;
    QSemaphore m_release;
};

}  // namespace picture_decoding_pool_test

using namespace picture_decoding_pool_test;

TEST(PictureDecodingPool, ViewsPicturesDecodeWhileQtsGlobalPoolIsBusy) {
    BoothServiceProcess service({.demo = true, .tls = true});
    ASSERT_TRUE(service.isRunning());
    UserDefaults::standard().setValue(QStringLiteral("serviceCAFile"), BoothServiceProcess::caCertificatePath());
    ServiceTrust::install();
    DownsampledRemoteImageModel::cache().clear();
    QNetworkAccessManager network;
    const QUrl photo(service.origin() + QStringLiteral("/demo-photos/1.jpg"));
    ASSERT_NE(&PictureDecodingPool::threads(), QThreadPool::globalInstance());

    const GlobalPoolHeld held;
    DownsampledRemoteImageModel downsampled;
    downsampled.useNetwork(&network);
    downsampled.setMaxPixel(120);
    downsampled.setUrl(photo);
    auto cover = std::make_unique<RetryingRemoteImageModel>();
    cover->useNetwork(&network);
    cover->setDecodeSize(QSize(300, 180));
    cover->setUrl(photo);
    ASSERT_TRUE(waitUntil([&] { return downsampled.hasImage() && cover->hasImage(); }, 15000))
        << "downsampled " << downsampled.hasImage() << ", cover " << cover->hasImage();
    EXPECT_EQ(downsampled.image().size(), QSize(120, 90));
    EXPECT_GE(cover->image().width(), 300);
    EXPECT_GE(cover->image().height(), 180);
}
