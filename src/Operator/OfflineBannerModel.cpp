/*
 * Derives the banner's visibility from the network status on each read and forwards its change
 * signal, so no copy can go stale.
 */
#include "Operator/OfflineBannerModel.h"

#include "Service/NetworkStatus.h"

OfflineBannerModel::OfflineBannerModel(QObject* parent) : OfflineBannerModel(nullptr, parent) {}

OfflineBannerModel::OfflineBannerModel(NetworkStatus* network, QObject* parent)
    : QObject(parent), m_network(network ? network : &NetworkStatus::shared()) {
    connect(m_network, &NetworkStatus::isOnlineChanged, this, &OfflineBannerModel::shownChanged);
}

// Once the status object is destroyed the pointer is null, and the banner stays hidden.
bool OfflineBannerModel::shown() const { return m_network && !m_network->isOnline(); }

QString OfflineBannerModel::text() {
    return tr("No internet. Showing what is saved on this computer. Printing (if the printer is connected) still "
              "works.");
}
