/*
 * Splits a design into a background and a list of elements. setAttractScreen is the one place
 * where the design changes: it settles the video address once and fills the element model, while
 * the colour is worked out on each read. Live picture, video and colour exclude one another.
 */
#include "AttractScreenOverlayModel.h"

#include "Core/HexColor.h"
#include "Core/WebURL.h"
#include "Service/OfflineAssets.h"

AttractScreenOverlayModel::AttractScreenOverlayModel(QObject* parent)
    : QObject(parent), m_elements(new AttractElementListModel(this)) {}

void AttractScreenOverlayModel::setWindowSize(QSizeF size) {
    if (size == m_windowSize) return;
    m_windowSize = size;
    // The element model is updated before the signal, so handlers find both at the same size.
    m_elements->setWindowSize(size);
    Q_EMIT windowSizeChanged();
}

QVariant AttractScreenOverlayModel::screen() const {
    return m_screen ? QVariant::fromValue(*m_screen) : QVariant();
}

void AttractScreenOverlayModel::setScreen(const QVariant& screen) {
    // The type must match exactly; no conversion is tried.
    if (screen.metaType() == QMetaType::fromType<RemoteAttractScreen>())
        setAttractScreen(screen.value<RemoteAttractScreen>());
    else
        setAttractScreen(std::nullopt);
}

void AttractScreenOverlayModel::setAttractScreen(std::optional<RemoteAttractScreen> screen) {
    m_screen = std::move(screen);
    // Cleared first, so the previous design's video cannot outlive it.
    m_backgroundVideoURL = QUrl();
    // Only an http(s) address is ever played, from its offline copy when saved.
    if (m_screen && !m_screen->liveView && m_screen->backgroundVideoUrl)
        if (const std::optional<QUrl> url = webURL(*m_screen->backgroundVideoUrl))
            m_backgroundVideoURL = OfflineAssets::playableURL(*url);
    m_elements->setDesign(m_screen ? m_screen->elements : QList<RemoteAttractElement>(), m_screen ? m_screen->width : 1,
                          m_screen ? m_screen->height : 1);
    Q_EMIT screenChanged();
}

QSizeF AttractScreenOverlayModel::designSize() const {
    if (!m_screen || m_screen->width <= 0 || m_screen->height <= 0) return {};
    return QSizeF(double(m_screen->width), double(m_screen->height));
}

QUrl AttractScreenOverlayModel::backgroundVideoURL() const { return m_backgroundVideoURL; }

bool AttractScreenOverlayModel::showsBackgroundColor() const {
    // A video address that was refused leaves the URL empty, and the colour then takes its place.
    return m_screen && !m_screen->liveView && !showsBackgroundVideo();
}

QColor AttractScreenOverlayModel::backgroundColor() const {
    if (!showsBackgroundColor()) return QColor(Qt::transparent);
    return colorFromHex(m_screen->backgroundColor);
}
