#include "LaunchSplashModel.h"

#include <QTimer>

#include <cmath>

void LaunchSplashModel::setDuration(double seconds) {
    m_duration = seconds;
    emit durationChanged();
}

void LaunchSplashModel::begin() {
    const int ms = int(std::lround(std::max(0.0, m_duration) * 1000.0));
    QTimer::singleShot(ms, this, [this] { emit finished(); });
}
