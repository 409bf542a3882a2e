#pragma once

#include "Content/ContentRecordListModel.h"
#include "Model/FilterItem.h"

#include <QtQml/qqmlregistration.h>

// The colour filter grid: the add tile, then one card per filter.
class FilterListModel : public ContentRecordListModel<FilterItem> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the colour filters screen's model")
public:
    enum Role {
        FilterIdRole = Qt::UserRole + 1,
        NameRole,
        // The name, then " (public)" for a filter of the shared library.
        TitleRole,
        // "Custom LUT" with a cube file, "Built-in" without.
        KindTextRole,
        IsLibraryRole,
    };

    explicit FilterListModel(QObject* parent = nullptr) : ContentRecordListModel(true, parent) {}

    static QString title(const FilterItem& filter);
    static QString kindText(const FilterItem& filter);

protected:
    QHash<int, QByteArray> recordRoleNames() const override;
    QVariant dataFor(const FilterItem& filter, int role) const override;
};
