/*
 * Builds the sentence once, in the constructor, from the service origin's host; a later change of
 * origin leaves an existing banner's text as it was.
 */
#include "UI/ManagedByDashboardBannerModel.h"

#include "Core/ServiceOrigin.h"

ManagedByDashboardBannerModel::ManagedByDashboardBannerModel(QObject* parent)
    : QObject(parent), m_notice(notice(domain())) {}

QString ManagedByDashboardBannerModel::notice(const QString& domain) {
    return QStringLiteral("Managed from the web dashboard at %1 \u2014 editing here is disabled.").arg(domain);
}

QString ManagedByDashboardBannerModel::domain() { return serviceOrigin().host(); }
