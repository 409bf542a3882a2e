#include "AccountAreaModel.h"

namespace {

std::optional<AccountDestination> destination(int value) {
    for (AccountDestination d : allCases<AccountDestination>())
        if (int(d) == value) return d;
    return std::nullopt;
}

}  // namespace

AccountAreaModel::AccountAreaModel(QObject* parent) : QObject(parent) {
    connect(this, &AccountAreaModel::sectionChanged, this, &AccountAreaModel::screenModelChanged);
}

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

QUrl AccountAreaModel::screenSource() const {
    switch (m_section) {
        case AccountDestination::profile: return QUrl(QStringLiteral("qrc:/Vorquillane/AccountProfileScreen.qml"));
        case AccountDestination::devices: return QUrl(QStringLiteral("qrc:/Vorquillane/DevicesScreen.qml"));
        case AccountDestination::security: return QUrl(QStringLiteral("qrc:/Vorquillane/SecurityScreen.qml"));
    }
    return {};
}

QObject* AccountAreaModel::screenModel() const {
    switch (m_section) {
        case AccountDestination::profile: return m_profileModel;
        case AccountDestination::devices: return m_devicesModel;
        case AccountDestination::security: return m_securityModel;
    }
    return nullptr;
}

void AccountAreaModel::setProfileModel(QObject* model) {
    if (m_profileModel == model) return;
    m_profileModel = model;
    Q_EMIT screenModelChanged();
}

void AccountAreaModel::setDevicesModel(QObject* model) {
    if (m_devicesModel == model) return;
    m_devicesModel = model;
    Q_EMIT screenModelChanged();
}

void AccountAreaModel::setSecurityModel(QObject* model) {
    if (m_securityModel == model) return;
    m_securityModel = model;
    Q_EMIT screenModelChanged();
}
