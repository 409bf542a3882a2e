#include "Printing/PrintProgress.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTimer>

PrintProgress::PrintProgress(QObject* parent) : QObject(parent), m_hideTimer(new QTimer(this)) {
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(visibleDuration);
    connect(m_hideTimer, &QTimer::timeout, this, [this] { setVisible(false); });
}

PrintProgress& PrintProgress::shared() {
    // A child of the application, so that it goes (with its timer) before
    // the application does.
    static PrintProgress* instance = new PrintProgress(QCoreApplication::instance());
    return *instance;
}

PrintProgress* PrintProgress::create(QQmlEngine*, QJSEngine*) {
    QJSEngine::setObjectOwnership(&shared(), QJSEngine::CppOwnership);
    return &shared();
}

void PrintProgress::show() {
    setVisible(true);
    m_hideTimer->start();
}

void PrintProgress::cancelHide() { m_hideTimer->stop(); }

void PrintProgress::setVisible(bool visible) {
    if (m_isVisible == visible) return;
    m_isVisible = visible;
    Q_EMIT isVisibleChanged();
}
