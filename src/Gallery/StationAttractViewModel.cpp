#include "StationAttractViewModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void StationAttractViewModel::setUrls(const QList<QUrl>& urls) {
    if (m_urls == urls) return;
    m_urls = urls;
    Q_EMIT urlsChanged();
}

void StationAttractViewModel::setGap(double gap) {
    if (m_gap == gap) return;
    m_gap = gap;
    Q_EMIT layoutChanged();
}

void StationAttractViewModel::setViewSize(QSizeF size) {
    if (m_viewSize == size) return;
    m_viewSize = size;
    Q_EMIT layoutChanged();
}

double StationAttractViewModel::columnWidth() const {
    const int n = columnCount();
    return std::max(0.0, (m_viewSize.width() - (n + 1) * m_gap) / n);
}

int StationAttractViewModel::pictureCount() const { return std::clamp(int(m_urls.size()), 4, 6); }

QList<QUrl> StationAttractViewModel::columnURLs(int index) const {
    if (m_urls.isEmpty() || index < 0) return {};
    const int k = pictureCount();
    QList<QUrl> column;
    column.reserve(k);
    for (int j = 0; j < k; ++j) column.append(m_urls[(qsizetype(3) * index + j) % m_urls.size()]);
    return column;
}

double StationAttractViewModel::cycleLength() const {
    return std::max(1.0, pictureCount() * (columnWidth() + m_gap));
}

double StationAttractViewModel::columnOffset(int index, double seconds) const {
    const double length = cycleLength();
    double drift = std::fmod(seconds * speed(std::max(0, index)), length);
    if (!std::isfinite(drift)) drift = 0;
    if (drift < 0) drift += length;
    return index % 2 == 0 ? -drift : drift - length;
}

double StationAttractViewModel::pillOpacity(double seconds) {
    return 0.65 + 0.35 * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * seconds / 1.6));
}
