#pragma once

// The outbox's in-memory copies and files; callers hold `lock()`.
// Shared by the outbox and its replay only.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>

namespace OfflineOutbox::Store {

QMutex& lock();
QHash<QString, QJsonObject>& load();
void store(const QHash<QString, QJsonObject>& changes);
QList<QJsonObject>& loadPosts();
void storePosts(const QList<QJsonObject>& posts);
void forget();

}  // namespace OfflineOutbox::Store
