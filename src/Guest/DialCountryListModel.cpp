/*
 * Serves the shared country table to views straight from DialCountry::all(), keeping no rows of
 * its own, so a row number is the index into that table.
 */
#include "DialCountryListModel.h"

int DialCountryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(DialCountry::all().size());
}

QVariant DialCountryListModel::data(const QModelIndex& index, int role) const {
    // Turns away an out-of-range row before at() would assert on it.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const DialCountry& country = DialCountry::all().at(index.row());
    switch (role) {
    case isoRole: return country.iso;
    case nameRole: return country.name;
    case dialRole: return country.dial;
    case flagRole: return country.flag();
    // A view that names no role gets the same text as titleRole.
    case Qt::DisplayRole:
    case titleRole: return title(country);
    }
    return {};
}

QHash<int, QByteArray> DialCountryListModel::roleNames() const {
    return {{isoRole, "iso"}, {nameRole, "name"}, {dialRole, "dial"}, {flagRole, "flag"}, {titleRole, "title"}};
}

QString DialCountryListModel::title(const DialCountry& country) {
    return country.flag() + QStringLiteral("  ") + country.name + QStringLiteral("  +") + country.dial;
}
