#pragma once

#include "Content/PackAssetSlice.h"
#include "Model/RemoteTemplatePack.h"

#include <QAbstractListModel>
#include <QList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The cards of one asset grid of a template pack's tabs (attract videos,
// start images, capture buttons or overlay videos), in the pack's order.
// Each row has its media address (only an http(s) URL; a card without one
// shows no media box), its box's aspect (16:9 for "landscape", 9:16 for any
// other orientation) and its text lines. GUI thread only.
class PackAssetListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the pack screen's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        AssetIdRole = Qt::UserRole + 1,
        // The first line: an attract video's label, else the capitalised
        // orientation or capture type.
        TitleRole,
        // An attract video's overlay text line; empty otherwise.
        DetailRole,
        MediaUrlRole,
        HasMediaRole,
        AspectRatioRole,
    };

    struct Row {
        QString id;
        QString title;
        QString detail;
        QString url;
        double aspectRatio = 9.0 / 16.0;
        bool operator==(const Row&) const = default;
    };

    explicit PackAssetListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int count() const { return int(m_rows.size()); }
    const QList<Row>& rows() const { return m_rows; }
    void setRows(const QList<Row>& rows);

    // Every word's first letter upper case, the others lower case.
    static QString capitalised(const QString& text);
    static double aspectRatio(const QString& orientation);
    // "Text: “<overlayText>” (<overlayAnimation or bounce>)"; empty without text.
    static QString overlayLine(const RemoteAttractVideoAsset& video);

    static Row row(const RemoteAttractVideoAsset& video);
    static Row row(const RemoteStartImageAsset& image);
    static Row row(const RemoteCaptureButtonAsset& button);
    static Row row(const RemoteOverlayVideoAsset& video);

    // The height of one grid row of cards `first` to `first + length − 1`
    // at `cardWidth`, before they are made: the tallest card's 12-point
    // insets, media box (full inner width at its aspect, at most 320),
    // title line and, when it has one, one detail line, 8 apart. The
    // grid lays rows out at this height until their cards exist.
    // A slice of this list owned by `owner` (a grid row), empty until it is
    // given a run.
    Q_INVOKABLE PackAssetSlice* sliceFor(QObject* owner);
    Q_INVOKABLE double rowHeight(int first, int length, double cardWidth, double titleHeight,
                                 double detailHeight) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<Row> m_rows;
};
