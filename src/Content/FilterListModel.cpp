#include "FilterListModel.h"

QHash<int, QByteArray> FilterListModel::recordRoleNames() const {
    return {{FilterIdRole, "filterId"},
            {NameRole, "name"},
            {TitleRole, "title"},
            {KindTextRole, "kindText"},
            {IsLibraryRole, "isLibrary"}};
}

QString FilterListModel::title(const FilterItem& filter) {
    return filter.isLibrary ? filter.name + QStringLiteral(" (public)") : filter.name;
}

QString FilterListModel::kindText(const FilterItem& filter) {
    return filter.cubeUrl ? QStringLiteral("Custom LUT") : QStringLiteral("Built-in");
}

QVariant FilterListModel::dataFor(const FilterItem& filter, int role) const {
    switch (role) {
    case FilterIdRole: return filter.id;
    case NameRole: return filter.name;
    case TitleRole: return title(filter);
    case KindTextRole: return kindText(filter);
    case IsLibraryRole: return filter.isLibrary;
    default: return {};
    }
}
