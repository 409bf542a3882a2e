#pragma once

#include "Model/EventMedia.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The capture tiles of a grid as a list model, one row per capture in the
// order given, with what a tile draws as roles. Two tile styles:
// - `grid` (the captures tab): a video with a loadable preview image shows
//   that image with a play mark, else the first frame of its playback
//   address; anything else the image at its grid address, cropped to fill;
// - `manage` (the gallery e-mail screen): a video shows the first frame of
//   its file; anything else the image at its grid address, fitted whole.
// Only http(s) addresses or the capture's own queued file are handed out.
//
// A new list that only drops rows removes them one range at a time; any
// other new list resets the model. Selection changes report `selected` of
// the rows that changed. GUI thread only.
class CaptureTileListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The capture screens own their tiles.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum class Style { grid, manage };
    enum Role {
        CaptureIDRole = Qt::UserRole + 1,
        ImageURLRole,        // the still picture (empty when none)
        VideoURLRole,        // the video whose first frame shows (empty when none)
        PreviewPlayRole,     // the filled play mark over a video's preview image
        PlayIconRole,        // the line play icon of a video tile
        TagRole,             // the type tag, empty for photos
        SelectedRole,
    };

    explicit CaptureTileListModel(Style style, QObject* parent = nullptr)
        : QAbstractListModel(parent), m_style(style) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    void setCaptures(const QList<EventMedia>& captures);
    void setSelectedIDs(const QSet<QString>& ids);
    const QList<EventMedia>& captures() const { return m_rows; }
    const EventMedia* at(int row) const;

    // What a tile of `style` draws for `media`.
    struct Tile {
        QUrl image;
        QUrl video;
        bool previewPlay = false;
        bool playIcon = false;
        QString tag;
    };
    static Tile tile(Style style, const EventMedia& media);

Q_SIGNALS:
    void countChanged();

private:
    Style m_style;
    QList<EventMedia> m_rows;
    QSet<QString> m_selected;
};
