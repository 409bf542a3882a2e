#include "SharingSettingsUpdate.h"

#include "Core/Json.h"
#include "Model/RemoteEvent.h"

SharingSettingsUpdate SharingSettingsUpdate::fromRemote(const RemoteEvent& remote) {
    SharingSettingsUpdate b;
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

QJsonObject SharingSettingsUpdate::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("sharingOptions"), SettingsFieldValue::sortedList(sharingOptions))
        .set(QStringLiteral("emailSenderName"), emailSenderName)
        .set(QStringLiteral("emailSubject"), emailSubject)
        .set(QStringLiteral("emailReplyTo"), emailReplyTo)
        .set(QStringLiteral("emailMessagingEnabled"), emailMessagingEnabled)
        .set(QStringLiteral("emailMessagingHeadline"), emailMessagingHeadline)
        .set(QStringLiteral("emailMessagingBody"), emailMessagingBody)
        .set(QStringLiteral("textMessageBody"), textMessageBody)
        .object();
}

const SettingsBodyFields<SharingSettingsUpdate>& SharingSettingsUpdate::fields() {
    using B = SharingSettingsUpdate;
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
