#pragma once

#include "Model/EventMedia.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

// The rotating row of an event's newest captures: four square tiles at a
// time, turning by one capture every tick (3.5 s) when there are five or
// more, wrapping from the oldest back to the newest.
//
// Rows are all `items`, in their order; each row says which of the four
// columns it stands in (`column`, with `shown`), so the view can move the
// same tile from column to column: a tile that leaves goes to column −1, a
// tile waiting to come in stands at column 4. With fewer than five items
// they fill the leading columns and never move.
//
// Each row's picture: a video without `thumbnailUrl` and `previewUrl` shows
// the first frame of `animatedPreviewUrl`, else `url` ("video"); everything
// else, and a video whose address is not loadable, the image at
// `gridImageUrl` ("image"); nothing when that is not loadable either
// ("none"). Only addresses EventMedia::loadableURL accepts are given out.
//
// The tick runs while `active` (the strip is on screen), whatever the
// number of items. GUI thread only.
class LatestCaptureStripModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int start READ start NOTIFY startChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QStringList visibleIds READ visibleIds NOTIFY startChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, ColumnRole, ShownRole, PictureKindRole, PictureUrlRole };
    static constexpr int columns = 4;

    explicit LatestCaptureStripModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<EventMedia>& items() const { return m_items; }
    // A new list keeps `start`; the modulo keeps it in range.
    void setItems(const QList<EventMedia>& items);
    int start() const { return m_start; }
    // Back to the newest first, as a strip made anew.
    void resetStart();
    QList<EventMedia> visible() const;
    QStringList visibleIds() const;
    bool active() const { return m_timer.isActive(); }
    void setActive(bool active);

    // One turn of the carousel (nothing with fewer than five items).
    void advance();
    void setTickInterval(std::chrono::milliseconds interval) { m_timer.setInterval(interval); }

    struct Picture {
        QString kind;   // "video", "image" or "none"
        QUrl url;
    };
    static Picture picture(const EventMedia& media);

Q_SIGNALS:
    void startChanged();
    void activeChanged();

private:
    int columnOf(int row) const;

    QList<EventMedia> m_items;
    int m_start = 0;
    QTimer m_timer;
};
