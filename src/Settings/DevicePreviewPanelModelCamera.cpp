// The camera area of the preview: the tethered DSLR's live view, its status,
// and the test photo.

#include "DevicePreviewPanelModel.h"

#include "Booth/DSLRCameraControlling.h"
#include "Booth/EDSDKCameraController.h"
#include "Media/LiveFrameStore.h"
#include "UI/LiveFrameFitter.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

// The match is exact and case-sensitive: "DSLR" and "Mirror" pass, while "dslr" or an empty type
// does not.
bool isDSLRBoothType(const QString& boothType) {
    return boothType == QLatin1String("DSLR") || boothType == QLatin1String("Mirror");
}

}  // namespace

// Old connections are dropped through their stored handles before the pointer changes, so setting
// the same camera twice does not double the signals. Null is allowed and leaves the panel without
// a camera. Live view is neither started nor stopped here; that is left to applyLiveViewRule().
void DevicePreviewPanelModel::setDSLR(DSLRCameraControlling* dslr) {
    for (const QMetaObject::Connection& c : std::as_const(m_dslrConnections)) disconnect(c);
    m_dslrConnections.clear();
    m_dslr = dslr;
    if (dslr) {
        for (auto signal : {&DSLRCameraControlling::connectedCameraNameChanged,
                            &DSLRCameraControlling::lastErrorChanged, &DSLRCameraControlling::isRecordingMovieChanged})
            m_dslrConnections << connect(dslr, signal, this, &DevicePreviewPanelModel::cameraChanged);
        m_dslrConnections << connect(dslr, &DSLRCameraControlling::isReadyForCaptureChanged, this, [this] {
            Q_EMIT cameraChanged();
            // A camera may become ready only after the panel was shown, so the rule runs again
            // here. The guard keeps a hidden panel from starting live view.
            if (m_isShown) applyLiveViewRule();
        });
        m_dslrConnections << connect(dslr, &DSLRCameraControlling::liveViewFrameChanged, this,
                                     &DevicePreviewPanelModel::dslrFrameChanged);
    }
    // Called by hand so that the fitter takes the new camera's current frame, or an empty one,
    // instead of holding the previous camera's picture until the next signal.
    dslrFrameChanged();
    Q_EMIT dslrChanged();
}

void DevicePreviewPanelModel::dslrFrameChanged() {
    const std::optional<QImage> frame = m_dslr ? m_dslr->liveViewFrame() : std::nullopt;
    m_liveFrameFitter->setFrame(frame.value_or(QImage()));
}

QSize DevicePreviewPanelModel::liveFramePixels() const { return m_liveFrameFitter->pixels(); }

void DevicePreviewPanelModel::setLiveFramePixels(QSizeF pixels) {
    // Sides are rounded up, so 640.2 becomes 641. Zero, negative, infinite and NaN sides become 0,
    // and the cap of 1e6 is applied before the cast because a larger double might not fit an int.
    auto whole = [](qreal side) { return std::isfinite(side) && side > 0 ? int(std::ceil(std::min(side, 1e6))) : 0; };
    const QSize rounded(whole(pixels.width()), whole(pixels.height()));
    // Compared after rounding: a change from 640.2 to 640.7 gives 641 both times and notifies
    // nobody.
    if (rounded == m_liveFrameFitter->pixels()) return;
    m_liveFrameFitter->setPixels(rounded);
    Q_EMIT liveFramePixelsChanged();
}

bool DevicePreviewPanelModel::wantsLiveCamera() const {
    if (m_inputs.tab == SettingsTab::camera) return true;
    return m_inputs.tab == SettingsTab::interface && m_inputs.interfaceSub == InterfaceSubSection::startScreen &&
           m_inputs.interfaceForm.startScreenBackgroundMode == QLatin1String("camera");
}

bool DevicePreviewPanelModel::wantsDSLRPreview() const { return wantsLiveCamera() && isDSLRBoothType(boothType()); }

bool DevicePreviewPanelModel::canCaptureTestPhoto() const {
    return wantsDSLRPreview() && m_dslr && m_dslr->isReadyForCapture();
}

bool DevicePreviewPanelModel::isDSLRConnected() const { return m_dslr && m_dslr->connectedCameraName().has_value(); }

// The order of the tests matters. 1 means there is a frame to show, even if no camera name is
// reported; 2 means a camera is connected but has sent no frame; 3 is the rest, including booth
// types without a DSLR.
int DevicePreviewPanelModel::cameraRow() const {
    if (wantsDSLRPreview() && !m_liveFrames->image().isNull()) return 1;
    if (wantsDSLRPreview() && isDSLRConnected()) return 2;
    return 3;
}

// The camera's last error takes the place of either waiting text, but not of a running picture:
// row 1 returns an empty text whatever the error.
QString DevicePreviewPanelModel::cameraText() const {
    const std::optional<QString> error = m_dslr ? m_dslr->lastError() : std::nullopt;
    switch (cameraRow()) {
        case 1:
            return {};
        case 2:
            return error.value_or(tr("Waiting for the camera's live view feed…"));
        default:
            break;
    }
    // Row 3 covers both a DSLR booth with no camera and a booth that has no DSLR at all, so the
    // type is asked again to tell them apart.
    if (isDSLRBoothType(boothType())) return error.value_or(tr("Waiting for the DSLR to connect…"));
    return tr(
        "This event's camera runs on the iPad — settings here preview and save, but the live camera itself "
        "is only shown on the iPad.");
}

bool DevicePreviewPanelModel::showsBadge() const { return isDSLRBoothType(boothType()); }

QString DevicePreviewPanelModel::badgeText() const {
    const std::optional<QString> name = m_dslr ? m_dslr->connectedCameraName() : std::nullopt;
    if (name) return tr("DSLR Connected (") + *name + QLatin1Char(')');
    return tr("DSLR Not Connected");
}

QString DevicePreviewPanelModel::headerPillText() const {
    return isDSLRConnected() ? tr("DSLR connected") : tr("DSLR not connected");
}

bool DevicePreviewPanelModel::showsTestPhotoControls() const {
    return m_inputs.tab == SettingsTab::camera && boothType() != QLatin1String("360");
}

QString DevicePreviewPanelModel::macTestPhotoLabel() const {
    return m_isCapturingTestPhoto ? tr("Capturing…") : tr("Take test photo");
}

QString DevicePreviewPanelModel::testPhotoLabel() const {
    return m_isCapturingTestPhoto ? tr("Capturing…") : tr("Test Photo");
}

double DevicePreviewPanelModel::testPhotoAspect() const {
    // A missing picture gives a square, which also avoids dividing by zero. A 6000 by 4000 photo
    // gives 1.5.
    const QImage& shown = m_testPhotoFrame->image();
    if (shown.isNull() || shown.height() == 0) return 1;
    return double(shown.width()) / shown.height();
}

void DevicePreviewPanelModel::applyLiveViewRule() {
    if (!m_dslr) return;
    if (wantsDSLRPreview())
        m_dslr->startLiveView();
    else
        m_dslr->stopLiveView(true);
}

void DevicePreviewPanelModel::shown() {
    // A camera given earlier through setDSLR() is kept; the shared controller is only the
    // fallback.
    if (!m_dslr) setDSLR(&EDSDKCameraController::shared());
    m_isShown = true;
    applyLiveViewRule();
}

void DevicePreviewPanelModel::hidden() {
    if (!m_isShown) return;
    // Cleared before the stop, so a readiness change raised while live view is stopping cannot
    // start it again.
    m_isShown = false;
    if (wantsDSLRPreview() && m_dslr) m_dslr->stopLiveView(true);
}

void DevicePreviewPanelModel::captureTestPhoto() {
    // One capture at a time. The flag is lowered on the early return below, in testPhotoArrived()
    // for a failed photo, or once scaling has finished.
    if (m_isCapturingTestPhoto) return;
    m_isCapturingTestPhoto = true;
    Q_EMIT testPhotoChanged();
    if (!wantsDSLRPreview() || !m_dslr) {
        m_isCapturingTestPhoto = false;
        Q_EMIT testPhotoChanged();
        return;
    }
    // A photo that comes back after the panel has gone is dropped.
    QPointer<DevicePreviewPanelModel> self(this);
    m_dslr->capturePhoto([self](std::optional<QImage> photo) {
        if (self) self->testPhotoArrived(std::move(photo));
    });
}

void DevicePreviewPanelModel::testPhotoArrived(std::optional<QImage> photo) {
    // On failure the earlier test photo and its scaled copy stay as they were; only the capturing
    // state ends.
    if (!photo || photo->isNull()) {
        m_isCapturingTestPhoto = false;
        Q_EMIT testPhotoChanged();
        return;
    }
    // The sheet shows a copy no larger than a screen, scaled off the GUI
    // thread; a 50 MP still would otherwise stall the editor.
    auto* watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture(), so a scaling job that ends at once cannot finish unnoticed.
    // The full-size original goes into m_testPhoto, and the scaled copy is what testPhotoAspect()
    // measures.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, original = *photo] {
        watcher->deleteLater();
        m_isCapturingTestPhoto = false;
        m_testPhoto = original;
        m_testPhotoFrame->setImage(watcher->result());
        m_isShowingTestPhoto = true;
        Q_EMIT testPhotoChanged();
    });
    // The lambda holds its own QImage, which shares the pixels without copying them, so the worker
    // thread touches no member of the model.
    watcher->setFuture(QtConcurrent::run([image = *photo] {
        const double side = std::max(image.width(), image.height());
        // The longer side is limited, though the helper takes a width. A 4000 by 6000 portrait
        // gets two thirds of testPhotoShownSide as its width, so its height comes to the full
        // limit; a landscape photo gets the full limit as its width.
        const double maxWidth = testPhotoShownSide * image.width() / side;
        return LiveFrameStore::small(image, maxWidth).value_or(QImage());
    }));
}

void DevicePreviewPanelModel::closeTestPhoto() {
    if (!m_isShowingTestPhoto) return;
    m_isShowingTestPhoto = false;
    Q_EMIT testPhotoChanged();
}
