#include "MacFullWindowCoverModel.h"

#include <QQuickItem>
#include <QQuickWindow>

MacFullWindowCoverModel::MacFullWindowCoverModel(QObject* parent) : QObject(parent) {
    m_slideIn.setSingleShot(true);
    m_slideIn.setInterval(0);
    connect(&m_slideIn, &QTimer::timeout, this, [this] {
        if (m_isPresented) setShown(true);
    });
    m_slideOut.setSingleShot(true);
    m_slideOut.setInterval(slide);
    connect(&m_slideOut, &QTimer::timeout, this, [this] {
        if (!m_isPresented) setMounted(false);
    });
}

void MacFullWindowCoverModel::setIsPresented(bool presented) {
    if (m_isPresented == presented) return;
    m_isPresented = presented;
    emit isPresentedChanged();
    // Before the cover is on screen, appear() looks at the value it finds.
    if (!m_appeared) return;
    if (presented) {
        present();
    } else {
        dismiss();
    }
}

void MacFullWindowCoverModel::setLayerHeight(double height) {
    if (m_layerHeight == height) return;
    m_layerHeight = height;
    emit offsetChanged();
}

void MacFullWindowCoverModel::appear() {
    if (m_appeared) return;
    m_appeared = true;
    if (m_isPresented) present();
}

void MacFullWindowCoverModel::present() {
    // Laid out below the window first, then slid up on the next turn.
    setMounted(true);
    setShown(false);
    m_slideIn.start();
}

void MacFullWindowCoverModel::dismiss() {
    m_slideIn.stop();
    setShown(false);
    m_slideOut.start();
}

void MacFullWindowCoverModel::setMounted(bool mounted) {
    if (m_mounted == mounted) return;
    m_mounted = mounted;
    emit mountedChanged();
}

void MacFullWindowCoverModel::setShown(bool shown) {
    if (m_shown == shown) return;
    m_shown = shown;
    emit shownChanged();
    emit offsetChanged();
}

QQuickItem* MacFullWindowCoverModel::windowCoverHost(QQuickItem* from) const {
    if (!from || !from->window()) return nullptr;
    // The host sits a few levels under the window's root, never deep inside
    // a screen: the walk stops at that depth.
    constexpr int searchDepth = 3;
    QList<QQuickItem*> level{from->window()->contentItem()};
    for (int depth = 0; depth < searchDepth && !level.isEmpty(); ++depth) {
        QList<QQuickItem*> next;
        for (QQuickItem* item : std::as_const(level))
            for (QQuickItem* child : item->childItems()) {
                if (child->objectName() == QLatin1String("windowCoverHost")) return child;
                next.append(child);
            }
        level = std::move(next);
    }
    return nullptr;
}
