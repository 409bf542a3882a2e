/*
 * Stores the splash's duration and runs one independent single-shot timer for each begin().
 */
#include "LaunchSplashModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <cmath>

void LaunchSplashModel::setDuration(double seconds) {
    m_duration = seconds;
    Q_EMIT durationChanged();
}

void LaunchSplashModel::begin(const QJSValue& finishAction) {
    const double seconds = std::isfinite(m_duration) ? std::max(0.0, m_duration) : 0.0;
    // Negative and non-finite durations have become 0 above. The cap of one day, 86,400,000 ms,
    // keeps the conversion within int; 1.3 s becomes 1300 ms.
    const int ms = int(std::lround(std::min(seconds, 86400.0) * 1000.0));
    // Timed by the application object, so the wait outlives the view.
    QTimer::singleShot(ms, QCoreApplication::instance(), [model = QPointer<LaunchSplashModel>(this), finishAction] {
        QJSValue action = finishAction;
        if (action.isCallable()) action.call();
        if (model) Q_EMIT model->finished();
    });
}
