/*
 * Fills the sharing body from an event and encodes it through one field table. Both encoders read
 * that table, so a field added there reaches the object and the text alike.
 */
#include "SharingSettingsUpdate.h"

#include "Core/Json.h"
#include "Model/RemoteEvent.h"

SharingSettingsUpdate SharingSettingsUpdate::fromRemote(const RemoteEvent& remote) {
    SharingSettingsUpdate b;
    // Duplicates collapse in the set, and the default "email" is replaced: an event with no
    // options gives an empty set.
    b.sharingOptions = QSet<QString>(remote.sharingOptions.begin(), remote.sharingOptions.end());
    b.emailSenderName = remote.emailSenderName;
    b.emailSubject = remote.emailSubject;
    b.emailReplyTo = remote.emailReplyTo;
    b.emailMessagingEnabled = remote.emailMessagingEnabled;
    b.emailMessagingHeadline = remote.emailMessagingHeadline;
    b.emailMessagingBody = remote.emailMessagingBody;
    b.textMessageBody = remote.textMessageBody;
    return b;
}

// No null keys are passed, so an absent text leaves its key out instead of sending null.
QJsonObject SharingSettingsUpdate::toJson() const { return fields().toJson(*this); }

QByteArray SharingSettingsUpdate::toJsonBytes() const { return fields().toJsonBytes(*this); }

// Built on the first call and then shared, so the reference stays valid. The order of the add
// calls sets the order of names(), not that of the encoded keys, which are sorted.
const SettingsBodyFields<SharingSettingsUpdate>& SharingSettingsUpdate::fields() {
    using B = SharingSettingsUpdate;
    // Every field travels: this table is the body's encoding too.
    static const SettingsBodyFields<B> table = SettingsBodyFields<B>()
        .add(QStringLiteral("sharingOptions"), &B::sharingOptions)
        .add(QStringLiteral("emailSenderName"), &B::emailSenderName)
        .add(QStringLiteral("emailSubject"), &B::emailSubject)
        .add(QStringLiteral("emailReplyTo"), &B::emailReplyTo)
        .add(QStringLiteral("emailMessagingEnabled"), &B::emailMessagingEnabled)
        .add(QStringLiteral("emailMessagingHeadline"), &B::emailMessagingHeadline)
        .add(QStringLiteral("emailMessagingBody"), &B::emailMessagingBody)
        .add(QStringLiteral("textMessageBody"), &B::textMessageBody);
    return table;
}
