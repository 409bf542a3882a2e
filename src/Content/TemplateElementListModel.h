#pragma once

#include "Model/RemoteTemplateElement.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The elements of the canvas shown, for views: one row per element, back to
// front, keyed by the element's id. The editing model keeps it in step with
// its own list one row at a time (a changed element is a dataChanged of its
// row; added, removed and restacked elements are row inserts, removals and
// moves), so a delegate being dragged is never rebuilt.
//
// GUI thread only; owned by the editing model.
class TemplateElementListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The template editing model owns its element list.")

public:
    enum Role {
        ElementIdRole = Qt::UserRole + 1,
        KindRole,
        XRole,
        YRole,
        WRole,
        HRole,
        RotationRole,
        OpacityRole,
        LockedRole,
        FlipHRole,
        FlipVRole,
        SlotIndexRole,
        ShapeRole,
        RadiusRole,
        TextRole,
        FontFamilyRole,
        FontSizeRole,
        FontWeightRole,
        AlignRole,
        ValignRole,
        LineHeightRole,
        ColorRole,
        SrcRole,
        FitRole,
        QrKindRole,
        UrlRole,
    };

    explicit TemplateElementListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<RemoteTemplateElement>& elements() const { return m_elements; }

    // Brings the rows to `target` with the fewest row signals this simple
    // walk finds: rows kept in place get dataChanged when they differ, rows
    // found further down are moved up, missing ones inserted, the rest
    // removed. Lists that share no id are swapped by one removal and one
    // insertion.
    void sync(const QList<RemoteTemplateElement>& target);
    // One element written in place.
    void replace(qsizetype row, const RemoteTemplateElement& element);

private:
    // A restacking of one row (all other ids in the same order): one move.
    bool syncOneMove(const QList<RemoteTemplateElement>& target);

    QList<RemoteTemplateElement> m_elements;
};
