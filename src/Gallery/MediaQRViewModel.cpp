#include "MediaQRViewModel.h"

#include "Media/QRCodeGenerator.h"

#include <algorithm>

void MediaQRViewModel::setUrl(const QUrl& url) {
    m_url = url;
    Q_EMIT urlChanged();
}

void MediaQRViewModel::setOffline(bool offline) {
    m_offline = offline;
    Q_EMIT offlineChanged();
}

QVariant MediaQRViewModel::qrImage() const {
    if (m_url.isEmpty()) return QImage();
    return QRCodeGenerator::image(m_url.toString(QUrl::FullyEncoded), qrPixelSize).value_or(QImage());
}

QString MediaQRViewModel::hint() const {
    return m_offline ? tr("No internet right now — connect your phone to the same Wi-Fi as this device to open it.")
                     : tr("Point your phone camera at the code and your photo opens right away.");
}

void MediaQRViewModel::setViewSize(QSizeF size) {
    if (m_viewSize == size) return;
    m_viewSize = size;
    Q_EMIT viewSizeChanged();
}

double MediaQRViewModel::side() const {
    const double side = isLandscape() ? std::min(m_viewSize.height() - 220, 360.0) : std::min(m_viewSize.width() - 200, 460.0);
    return std::max(side, 0.0);
}
