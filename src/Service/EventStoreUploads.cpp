// Files sent as the whole body of one request: event assets, template
// designs and fonts (cover images share the same road).

#include "EventStore.h"

#include "Core/Json.h"
#include "Core/PathSegment.h"
#include "Model/RemoteCustomFont.h"
#include "Service/RawUpload.h"

namespace {

// Built outside the coroutines: braced lists of string literals inside a
// coroutine body trip the compiler.
QList<std::pair<QString, QString>> designQuery(bool detectSlots, bool video) {
    QList<std::pair<QString, QString>> query;
    // A flag that is off adds no key at all, not a "0": detectSlots true with video false gives
    // the single pair detectSlots=1, and both false give an empty query.
    if (detectSlots) query.append({QStringLiteral("detectSlots"), QStringLiteral("1")});
    if (video) query.append({QStringLiteral("video"), QStringLiteral("1")});
    return query;
}

// The body holds nothing but the font's bytes, so its name has to travel in the query.
QList<std::pair<QString, QString>> fontQuery(const QString& filename) { return {{QStringLiteral("name"), filename}}; }

// Without a name the list is empty and no header is sent. With one, the name is escaped as UTF-8
// bytes, which keeps the header value plain ASCII: "my cake.png" becomes "my%20cake.png" and "é"
// becomes "%C3%A9".
QList<QPair<QByteArray, QByteArray>> fileNameHeader(const std::optional<QString>& fileName) {
    // The characters a URL query may hold stay as they are; the rest are escaped.
    if (!fileName) return {};
    return {{"X-File-Name", QUrl::toPercentEncoding(*fileName, "!$&'()*+,;=:@/?")}};
}

}  // namespace

// The common path of the asset, design and font uploads. It takes its arguments by value because
// the coroutine's frame must own them across the wait, and it returns the raw answer bytes, so
// each caller parses its own kind of answer.
QCoro::Task<QByteArray> EventStore::sendUpload(QString path, QList<std::pair<QString, QString>> query, UploadBody body,
                                               QByteArray contentType, QList<QPair<QByteArray, QByteArray>> headers,
                                               QString failureMessage) {
    const QString token = requireToken();
    const std::optional<QUrl> url = APIClient::makeURL(m_client->base(), path, query);
    // Inside a coroutine this throw reaches the caller when it awaits the task, with the same
    // sentence that goes along as the upload's failure message.
    if (!url) throw APIError::server(failureMessage);
    RawUpload upload;
    upload.url = *url;
    upload.contentType = contentType;
    upload.body = body;
    upload.token = token;
    upload.headers = headers;
    upload.failureMessage = failureMessage;
    co_return co_await sendRawUpload(m_client->session(), upload, m_options.uploadRetryDelay);
}

QCoro::Task<QString> EventStore::uploadEventAsset(QString serverID, UploadBody data, QString mimeType,
                                                  std::optional<QString> fileName) {
    // An absent name needs no case of its own here, as the empty list simply adds nothing to the
    // upload.
    const QList<QPair<QByteArray, QByteArray>> headers = fileNameHeader(fileName);
    const QByteArray answer = co_await sendUpload(eventPath(serverID, QStringLiteral("/upload-asset")), {}, data,
                                                  mimeType.toUtf8(), headers, QStringLiteral("Couldn't upload that file."));
    co_return Json::Reader(Json::parseObject(answer)).string(QStringLiteral("url"));
}

QCoro::Task<TemplateUploadResult> EventStore::uploadTemplateDesign(QString id, QByteArray data, QString mimeType,
                                                                   bool detectSlots, bool video) {
    const QList<std::pair<QString, QString>> query = designQuery(detectSlots, video);
    // The id is encoded before it is joined in, so that it stays one segment between "templates/"
    // and "/upload".
    const QByteArray answer = co_await sendUpload(
        QStringLiteral("device/templates/") + PathSegment::encode(id) + QStringLiteral("/upload"), query, data,
        mimeType.toUtf8(), {}, QStringLiteral("Couldn't upload that design."));
    co_return TemplateUploadResult::fromJson(Json::parseObject(answer));
}

QCoro::Task<RemoteCustomFont> EventStore::uploadFont(QByteArray data, QString filename) {
    const QList<std::pair<QString, QString>> query = fontQuery(filename);
    // The content type is the same for every font; unlike the other two uploads, this one takes no
    // MIME type from its caller.
    const QByteArray answer = co_await sendUpload(QStringLiteral("device/fonts"), query, data,
                                                  "application/octet-stream", {}, QStringLiteral("Couldn't upload that font."));
    // The record is read from under the "font" key, whereas a template's answer is read from the
    // top level of the object.
    co_return Json::Reader(Json::parseObject(answer)).record<RemoteCustomFont>(QStringLiteral("font"));
}
