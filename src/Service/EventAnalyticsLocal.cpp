#include "EventAnalytics.h"

#include "Service/OfflineOutbox.h"

EventAnalytics::LocalActivity EventAnalytics::localActivity(const QString& eventID) {
    LocalActivity local;
    const OfflineOutbox::PendingActivity pending = OfflineOutbox::pendingActivity(eventID);
    local.prints = pending.prints;
    for (auto it = pending.shares.cbegin(); it != pending.shares.cend(); ++it) local.sharesByMethod.insert(it.key(), it.value());
    return local;
}
