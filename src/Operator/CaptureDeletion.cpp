/*
 * Decides whether a failed deletion calls for putting captures back, merges them into the list as
 * it stands now, and words the failure message. The functions keep no state; restore() edits the
 * caller's list in place and matches captures by id alone.
 */
#include "CaptureDeletion.h"

#include "Service/APIError.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace CaptureDeletion {

bool leftCapturesInPlace(const std::exception& error) {
    const auto* api = dynamic_cast<const APIError*>(&error);
    return !(api && api->kind() == APIError::Kind::server && api->status() == 404);
}

void restore(QList<EventMedia>& current, const QList<EventMedia>& before, const QList<EventMedia>& removed) {
    QSet<QString> listed;
    for (const EventMedia& media : current) listed.insert(media.id);
    QSet<QString> wanted;
    for (const EventMedia& media : removed)
        if (!listed.contains(media.id)) wanted.insert(media.id);
    if (wanted.isEmpty()) return;

    for (qsizetype i = 0; i < before.size(); ++i) {
        const EventMedia& media = before.at(i);
        if (!wanted.contains(media.id)) continue;
        // After the nearest earlier capture that is listed now.
        qsizetype at = 0;
        // Walks back to the closest predecessor still shown. With before A, B, C, D and current X,
        // A, D, B goes in after A; C then finds B and lands after it, giving X, A, B, C, D.
        for (qsizetype j = i - 1; j >= 0; --j) {
            const QString& earlier = before.at(j).id;
            if (!listed.contains(earlier)) continue;
            qsizetype found = -1;
            for (qsizetype k = current.size() - 1; k >= 0; --k)
                if (current.at(k).id == earlier) {
                    found = k;
                    break;
                }
            if (found >= 0) {
                at = found + 1;
                break;
            }
        }
        current.insert(at, media);
        // Lets the next restored capture use this one as its predecessor.
        listed.insert(media.id);
    }
}

QString failureText(qsizetype count) {
    if (count == 1) return QCoreApplication::translate("CaptureDeletion", "Couldn't delete 1 capture. Try again.");
    return QCoreApplication::translate("CaptureDeletion", "Couldn't delete %1 captures. Try again.").arg(count);
}

}  // namespace CaptureDeletion
