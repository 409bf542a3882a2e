/*
 * Keeps the toast's visibility and the last print error in two shared objects. Both are created on
 * first use as children of the application object, which must exist by then, and stay under C++
 * ownership so the QML engine does not delete them.
 */
#include "PrintProgress.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTimer>

PrintProgress::PrintProgress(int hideDelayMs, QObject* parent)
    : QObject(parent), m_hideDelayMs(hideDelayMs), m_hideTask(new QTimer(this)) {
    m_hideTask->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the toast stays its full time.
    m_hideTask->setTimerType(Qt::PreciseTimer);
    connect(m_hideTask, &QTimer::timeout, this, [this] { setIsVisible(false); });
}

PrintProgress& PrintProgress::shared() {
    static PrintProgress* progress = new PrintProgress(5000, QCoreApplication::instance());
    return *progress;
}

PrintProgress* PrintProgress::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

void PrintProgress::show() {
    setIsVisible(true);
    // Starting a running timer begins its wait anew: with 5000 ms, calls at 0 and 3 s hide the
    // toast at 8 s.
    m_hideTask->start(m_hideDelayMs);
}

PrintErrorReporter& PrintErrorReporter::shared() {
    static PrintErrorReporter* reporter = new PrintErrorReporter(QCoreApplication::instance());
    return *reporter;
}

PrintErrorReporter* PrintErrorReporter::create(QQmlEngine*, QJSEngine*) {
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}
