#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The slow-motion timeline's segment cards, for the modes tab's view: one
// row per segment in playback order, with the texts and the slider range
// the tab model worked out. A new list with the same ids in the same order
// changes rows in place (a dragged slider keeps its delegate); any other
// list resets the model.
//
// Main thread only.
class SlowMoSegmentListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by EventModesSettingsTabModel")
public:
    enum Role {
        SegmentIdRole = Qt::UserRole + 1,
        TitleRole,
        DurationSecondsRole,
        DurationTextRole,
        MaxDurationRole,
        SpeedRole,
        SpeedTextRole,
    };
    struct Row {
        QString segmentId;
        QString title;
        double durationSeconds = 0;
        QString durationText;
        double maxDuration = 0;
        double speed = 1;
        QString speedText;
        bool operator==(const Row&) const = default;
    };

    explicit SlowMoSegmentListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row>& rows() const { return m_rows; }
    void setRows(QList<Row> rows);

private:
    QList<Row> m_rows;
};
