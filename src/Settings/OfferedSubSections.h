#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The navigation of a settings tab whose sections are an enum with raw
// values: the titles of the sections offered, the one shown (the selection
// while it is offered, else the first) and the section a title names.
namespace OfferedSubSections {

template <typename Sub>
QStringList titles(const QList<Sub>& offered) {
    QStringList list;
    for (Sub sub : offered) list.append(rawValue(sub));
    return list;
}

template <typename Sub>
Sub shown(const QList<Sub>& offered, Sub selected) {
    return offered.isEmpty() || offered.contains(selected) ? selected : offered.first();
}

template <typename Sub>
std::optional<Sub> named(const QList<Sub>& offered, const QString& title) {
    for (Sub sub : offered)
        if (rawValue(sub) == title) return sub;
    return std::nullopt;
}

}  // namespace OfferedSubSections
