#pragma once

#include "Content/ContentRecordListModel.h"
#include "Model/RemoteAttractScreen.h"

#include <QColor>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// The attract screen cards: one row per screen. The preview is a flat
// colour; nothing is loaded for it.
class AttractScreenListModel : public ContentRecordListModel<RemoteAttractScreen> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the attract screens screen's model")
public:
    enum Role {
        ScreenIdRole = Qt::UserRole + 1,
        NameRole,
        // The background colour; white for text that is not six hex digits.
        PreviewColorRole,
        // width ÷ height, each taken as at least 1.
        PreviewAspectRole,
        HasVideoRole,
    };
    static constexpr double previewHeight = 128;

    explicit AttractScreenListModel(QObject* parent = nullptr) : ContentRecordListModel(false, parent) {}

    static double previewAspect(qint64 width, qint64 height);
    // The box of that aspect fitted into `availableWidth` × 128.
    static QSizeF previewSize(double aspect, double availableWidth);

protected:
    QHash<int, QByteArray> recordRoleNames() const override;
    QVariant dataFor(const RemoteAttractScreen& screen, int role) const override;
};
