#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The shot slots of a session as a list for the views: one row per slot, in
// slot order, with the slot's preview when its shot was taken. The capture
// overlay's strip shows every slot of the session; the review screen's film
// strip one row per preview. A new preview list changes only the rows whose
// picture changed, so a view redraws one tile per new shot. GUI thread only.
class ShotSlotListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screens that show shots.")

public:
    enum Role { ImageRole = Qt::UserRole + 1, TakenRole, NumberRole };

    explicit ShotSlotListModel(QObject* parent = nullptr);

    // `slotCount` rows (negative counts as 0); row i holds previews[i] when
    // there is one. Previews beyond the last slot are not shown.
    void setSlots(const QList<QImage>& previews, qsizetype slotCount);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Slot {
        QImage image;        // may be null even when taken (an empty preview)
        bool taken = false;
    };
    QList<Slot> m_slots;
};
