#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One drawn slot of a layout thumbnail.
struct LayoutThumbSlot {
    QRectF frame;              // inside the thumbnail's box, in points
    bool showsDetail = false;  // the photo symbol and the number
    double iconSize = 0;
    QString numberText;        // "#1", "#2", …
    bool operator==(const LayoutThumbSlot&) const = default;
};

// The slots a layout thumbnail draws, in slot order. New slots of the same
// count change the rows in place; another count resets them.
//
// GUI thread only.
class LayoutThumbSlotModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The slots belong to a thumbnail's geometry.")

public:
    enum Role { FrameRole = Qt::UserRole + 1, ShowsDetailRole, IconSizeRole, NumberTextRole };

    explicit LayoutThumbSlotModel(QObject* parent = nullptr);

    const QList<LayoutThumbSlot>& slotList() const { return m_slots; }
    void setSlotList(QList<LayoutThumbSlot> slotList);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<LayoutThumbSlot> m_slots;
};
