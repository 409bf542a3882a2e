#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

class APIClient;

namespace QCoro {
template <typename T> class Task;
}

// The booth's calls that hand a capture to a guest through the service: the
// delivery of its link by e-mail or text message, and its short link for a
// QR code. Ids go into paths as single segments (PathSegment).
namespace GuestDelivery {

// Body of POST events/<event>/media/<media>/deliver: always these three keys.
struct DeliverRequestBody {
    QString token;       // the event's gallery slug
    QString method;      // "email" or "sms"
    QString recipient;   // as the delivery entry handed it over
    QJsonObject toJson() const;
};

// Its answer: {"ok": Boolean}, required.
struct DeliverResponse {
    bool ok = false;
    static DeliverResponse fromJson(const QJsonObject& object);   // throws DecodingError
};

// Answer of the short-link calls: {"url": text}, required.
struct ShortLinkResponse {
    QString url;
    static ShortLinkResponse fromJson(const QJsonObject& object);   // throws DecodingError
};

QString notConnectedText();     // "This event isn't connected to the dashboard."
QString stillUploadingText();   // "Still uploading — try again in a moment."
QString notSentText();          // "Couldn't send the link. Try again."

// Asks the service to send the capture's link: nothing when it was sent,
// else the sentence for the guest. Without an event id or gallery slug, the
// not-connected text and no call. The call carries no device token. An
// answer {"ok": false} is a failure (notSentText()); an error of the call
// gives its APIError description. `client` null means APIClient::shared().
QCoro::Task<std::optional<QString>> send(std::optional<QString> eventServerID, std::optional<QString> gallerySlug,
                                         QString mediaID, QString method, QString recipient,
                                         APIClient* client = nullptr);

// The short link of a listed capture: through the station path with the
// station code when one is given, else the device path with the device
// token. Nothing when the service answers JSON null; throws APIError.
QCoro::Task<std::optional<ShortLinkResponse>> shortLink(QString eventServerID, QString mediaID,
                                                        std::optional<QString> stationCode, QString deviceToken,
                                                        APIClient* client = nullptr);

}  // namespace GuestDelivery
