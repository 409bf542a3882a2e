/*
 * Turns the strip by changing one offset, m_start, while the rows keep their order. columnOf()
 * derives each tile's column from its row and that offset, and advance(), driven by the timer,
 * reports only the column roles as changed, so the view can keep its tiles and animate them. Only
 * setItems() resets the model. columnOf(), visible() and advance() share the threshold of five
 * items and must change together.
 */
#include "Operator/LatestCaptureStripModel.h"

LatestCaptureStripModel::LatestCaptureStripModel(QObject* parent) : QAbstractListModel(parent) {
    m_timer.setInterval(std::chrono::milliseconds(3500));
    connect(&m_timer, &QTimer::timeout, this, &LatestCaptureStripModel::advance);
}

int LatestCaptureStripModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant LatestCaptureStripModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const EventMedia& media = m_items.at(index.row());
    switch (role) {
    case IdRole: return media.id;
    case ColumnRole: return columnOf(index.row());
    case ShownRole: {
        const int column = columnOf(index.row());
        return column >= 0 && column < columns;
    }
    case PictureKindRole: return picture(media).kind;
    case PictureUrlRole: return picture(media).url;
    default: return {};
    }
}

QHash<int, QByteArray> LatestCaptureStripModel::roleNames() const {
    return {{IdRole, "mediaId"},
            {ColumnRole, "column"},
            {ShownRole, "shown"},
            {PictureKindRole, "pictureKind"},
            {PictureUrlRole, "pictureUrl"}};
}

int LatestCaptureStripModel::columnOf(int row) const {
    const int n = int(m_items.size());
    if (n < 5) return row;
    // k is the row's distance after m_start, and adding n undoes the negative remainder C++ gives
    // for rows before it. With n = 6 and m_start = 2, row 2 gets column 0, row 5 column 3, row 0
    // has k = 4 and waits at column 4, and row 1 has k = 5 and goes to -1.
    const int k = ((row - m_start) % n + n) % n;
    if (k < columns) return k;
    return k == n - 1 ? -1 : columns;
}

void LatestCaptureStripModel::setItems(const QList<EventMedia>& items) {
    beginResetModel();
    m_items = items;
    // Guarded because a modulo by zero is undefined. A start of 7 with five new items becomes 2.
    if (!m_items.isEmpty()) m_start %= int(m_items.size());
    endResetModel();
    // Sent even if the start is unchanged, since visibleIds also notifies through this signal.
    Q_EMIT startChanged();
}

void LatestCaptureStripModel::resetStart() {
    if (m_start == 0) return;
    m_start = 0;
    if (!m_items.isEmpty()) Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {ColumnRole, ShownRole});
    Q_EMIT startChanged();
}

QList<EventMedia> LatestCaptureStripModel::visible() const {
    const int n = int(m_items.size());
    if (n < 5) return m_items;
    QList<EventMedia> out;
    // Wraps past the end: with six items and m_start = 4 the result is items 4, 5, 0 and 1.
    for (int i = 0; i < columns; ++i) out.append(m_items.at((m_start + i) % n));
    return out;
}

QStringList LatestCaptureStripModel::visibleIds() const {
    QStringList out;
    for (const EventMedia& media : visible()) out.append(media.id);
    return out;
}

void LatestCaptureStripModel::setActive(bool active) {
    // The timer's own state serves as the flag. Returning early matters, as starting a running
    // timer again would restart its countdown.
    if (active == m_timer.isActive()) return;
    if (active)
        m_timer.start();
    else
        m_timer.stop();
    Q_EMIT activeChanged();
}

void LatestCaptureStripModel::advance() {
    const int n = int(m_items.size());
    if (n < 5) return;
    m_start = (m_start + 1) % n;
    Q_EMIT dataChanged(index(0), index(n - 1), {ColumnRole, ShownRole});
    Q_EMIT startChanged();
}

LatestCaptureStripModel::Picture LatestCaptureStripModel::picture(const EventMedia& media) {
    if (media.mediaType == QLatin1String("video") && !media.thumbnailUrl && !media.previewUrl) {
        // value_or() picks url only when animatedPreviewUrl is absent. One that is present but not
        // loadable goes on to the image below, without trying url.
        const QString address = media.animatedPreviewUrl.value_or(media.url);
        if (const std::optional<QUrl> url = media.loadableURL(address)) return {QStringLiteral("video"), *url};
    }
    if (const std::optional<QUrl> url = media.loadableURL(media.gridImageUrl())) return {QStringLiteral("image"), *url};
    return {QStringLiteral("none"), QUrl()};
}
