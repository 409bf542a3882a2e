#include "AttractScreenOverlayModel.h"

#include "Core/WebURL.h"

QVariant AttractScreenOverlayModel::screen() const {
    return m_screen ? QVariant::fromValue(*m_screen) : QVariant();
}

void AttractScreenOverlayModel::setScreen(const QVariant& screen) {
    if (screen.metaType() == QMetaType::fromType<RemoteAttractScreen>())
        setAttractScreen(screen.value<RemoteAttractScreen>());
    else
        setAttractScreen(std::nullopt);
}

void AttractScreenOverlayModel::setAttractScreen(std::optional<RemoteAttractScreen> screen) {
    m_screen = std::move(screen);
    Q_EMIT screenChanged();
}

QSizeF AttractScreenOverlayModel::designSize() const {
    if (!m_screen || m_screen->width <= 0 || m_screen->height <= 0) return {};
    return QSizeF(double(m_screen->width), double(m_screen->height));
}

QUrl AttractScreenOverlayModel::backgroundVideoURL() const {
    if (!m_screen || m_screen->liveView || !m_screen->backgroundVideoUrl) return {};
    // Only an http(s) address is ever played.
    return webURL(*m_screen->backgroundVideoUrl).value_or(QUrl());
}

bool AttractScreenOverlayModel::showsBackgroundColor() const {
    return m_screen && !m_screen->liveView && !showsBackgroundVideo();
}

QColor AttractScreenOverlayModel::backgroundColor() const {
    if (!showsBackgroundColor()) return QColor(Qt::transparent);
    const QColor colour = QColor::fromString(m_screen->backgroundColor.trimmed());
    return colour.isValid() ? colour : QColor(Qt::black);
}
