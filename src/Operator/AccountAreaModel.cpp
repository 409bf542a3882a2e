#include "AccountAreaModel.h"

namespace {

std::optional<AccountDestination> destination(int value) {
    for (AccountDestination d : allCases<AccountDestination>())
        if (int(d) == value) return d;
    return std::nullopt;
}

}  // namespace

AccountAreaModel::AccountAreaModel(QObject* parent) : QObject(parent) {}

void AccountAreaModel::setInitialSection(int section) {
    const std::optional<AccountDestination> chosen = destination(section);
    if (!chosen) return;
    m_initialSection = *chosen;
    if (m_section == *chosen) return;
    m_section = *chosen;
    Q_EMIT sectionChanged();
}

QStringList AccountAreaModel::labels() {
    QStringList out;
    for (AccountDestination d : allCases<AccountDestination>()) out.append(rawValue(d));
    return out;
}

QStringList AccountAreaModel::symbols() {
    QStringList out;
    for (AccountDestination d : allCases<AccountDestination>()) out.append(AccountDestinations::symbolName(d));
    return out;
}

void AccountAreaModel::choose(int section) {
    const std::optional<AccountDestination> chosen = destination(section);
    if (!chosen || *chosen == m_section) return;
    m_section = *chosen;
    Q_EMIT sectionChanged();
}
