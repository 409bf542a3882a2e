#pragma once

#include "Model/SettingsBodyFields.h"

#include <QByteArray>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <optional>

struct RemoteEvent;

// The body of the sharing tab's save, sent whole as the PATCH of the event:
// the ways guests may take their pictures (a set, sent as an array in sorted
// order), the e-mail's sender, subject, reply address and message, and the
// text message (8 keys; absent optional texts left out).
struct SharingSettingsUpdate {
    QSet<QString> sharingOptions{QStringLiteral("email")};
    std::optional<QString> emailSenderName;
    std::optional<QString> emailSubject;
    std::optional<QString> emailReplyTo;
    bool emailMessagingEnabled = false;
    std::optional<QString> emailMessagingHeadline;
    std::optional<QString> emailMessagingBody;
    std::optional<QString> textMessageBody;

    // The event's values of the same-named members of the document.
    static SharingSettingsUpdate fromRemote(const RemoteEvent& remote);
    QJsonObject toJson() const;
    // The same body as the compact JSON text a save sends.
    QByteArray toJsonBytes() const;
    bool operator==(const SharingSettingsUpdate&) const = default;

    static const SettingsBodyFields<SharingSettingsUpdate>& fields();
};
