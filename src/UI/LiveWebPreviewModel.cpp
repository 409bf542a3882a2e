#include "UI/LiveWebPreviewModel.h"

#include "Core/WebURL.h"

LiveWebPreviewModel::LiveWebPreviewModel(QObject* parent) : QObject(parent) {
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(loadTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &LiveWebPreviewModel::stopRequested);
}

bool LiveWebPreviewModel::showsPage() const { return webURL(m_url.toString()).has_value(); }

void LiveWebPreviewModel::setUrl(const QUrl& url) {
    if (url == m_url) return;
    const bool showedPage = showsPage();
    m_url = url;
    Q_EMIT urlChanged();
    changed(showedPage);
}

void LiveWebPreviewModel::setReloadKey(int key) {
    if (key == m_reloadKey) return;
    const bool showedPage = showsPage();
    m_reloadKey = key;
    Q_EMIT reloadKeyChanged();
    changed(showedPage);
}

void LiveWebPreviewModel::setEmptyLabel(const QString& label) {
    if (label == m_emptyLabel) return;
    m_emptyLabel = label;
    Q_EMIT emptyLabelChanged();
}

void LiveWebPreviewModel::changed(bool showedPage) {
    const bool shows = showsPage();
    if (!shows) {
        // The web view goes; a later page gets a new one with a new record.
        m_pageExists = false;
        m_lastLoadedKey = -1;
        m_lastLoadedURL.reset();
        m_timeout.stop();
    }
    if (shows != showedPage) Q_EMIT showsPageChanged();
    if (!shows || !m_pageExists || m_updatePending) return;
    // The address and the key often change together (one binding after the
    // other): they are compared once both have settled, so that they load
    // the page once.
    m_updatePending = true;
    QMetaObject::invokeMethod(this, &LiveWebPreviewModel::update, Qt::QueuedConnection);
}

void LiveWebPreviewModel::update() {
    m_updatePending = false;
    if (!showsPage() || !m_pageExists) return;
    if (m_reloadKey == m_lastLoadedKey && m_lastLoadedURL == m_url) return;
    load();
}

void LiveWebPreviewModel::pageCreated() {
    if (!showsPage()) return;
    m_pageExists = true;
    load();
}

void LiveWebPreviewModel::load() {
    m_lastLoadedKey = m_reloadKey;
    m_lastLoadedURL = m_url;
    ++m_loadCount;
    m_timeout.start();
    Q_EMIT loadRequested(m_url);
}

void LiveWebPreviewModel::pageLoadingChanged(bool loading) {
    if (!loading) m_timeout.stop();
}
