// The AI photo step: a guest's JPEG in, a styled JPEG out.
//
// The stand-in has no model behind it: the "style" is a warm, posterised
// tone over the photo, at most 1536 pixels on its longer side, as a real
// service answers with an image of its own size. A prompt of an event's
// document may carry "standInFailure" to answer as a failing service does:
// "busy" gives a 500 with an error body, "unavailable" a 503 HTML page.
// "standInDelayMs" (a number, at most two minutes) holds the prompt's answer
// back that long, as a model at work does, while every other request is
// answered as usual.

#include "Router.h"
#include "ServiceHelpers.h"
#include "Store.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>

#include <algorithm>

namespace {

constexpr qsizetype aiPhotoLimit = 15 * 1024 * 1024;
constexpr int aiLongestSide = 1536;

QJsonObject aiPromptOf(const QJsonObject& event, const QString& promptId) {
    for (const QJsonValue& value : event.value(QStringLiteral("aiPrompts")).toArray()) {
        const QJsonObject prompt = value.toObject();
        if (prompt.value(QStringLiteral("id")).toString() == promptId) return prompt;
    }
    throw HttpError(404, QStringLiteral("AI prompt not found."), QStringLiteral("not_found"));
}

// The photo decoded straight at its answer size (the JPEG decoder scales
// while it reads), or a 415 refusal.
QImage decodedAiPhoto(const QByteArray& bytes) {
    const std::optional<ServiceHelpers::FileKind> kind = ServiceHelpers::imageKind(bytes);
    if (!kind || kind->extension != QLatin1String("jpg"))
        throw HttpError(415, QStringLiteral("Send the photo as a JPEG image."), QStringLiteral("unsupported_media_type"));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > aiLongestSide)
        reader.setScaledSize(size.scaled(aiLongestSide, aiLongestSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        throw HttpError(415, QStringLiteral("The photo could not be read as a JPEG image."),
                        QStringLiteral("unsupported_media_type"));
    return image.convertToFormat(QImage::Format_RGB32);
}

// Warm sepia in six levels per channel.
void applyStandInStyle(QImage& image) {
    const auto level = [](int value) { return std::min(255, (value * 6 / 256) * 51); };
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(row[x]);
            row[x] = qRgb(level(std::min(255, grey + 40)), level(std::min(255, grey + 12)), level(grey * 4 / 5));
        }
    }
}

QByteArray encodedJpeg(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image)) throw std::runtime_error("JPEG encoding failed");
    return buffer.data();
}

constexpr int aiLongestDelayMs = 120000;

// The answer of a prompt, before its delay.
Reply aiAnswer(const QJsonObject& prompt, const Request& request) {
    const QString failure = prompt.value(QStringLiteral("standInFailure")).toString();
    if (failure == QLatin1String("busy"))
        return Reply::error(500, QStringLiteral("The AI studio is busy right now. Please try again in a minute."));
    if (failure == QLatin1String("unavailable")) {
        Reply page;
        page.status = 503;
        page.contentType = "text/html; charset=utf-8";
        page.body = "<!DOCTYPE html><html><head><title>503 Service Unavailable</title></head>"
                    "<body><h1>Service Unavailable</h1><p>Please try again later.</p></body></html>";
        return page;
    }
    QImage image = decodedAiPhoto(request.body());
    applyStandInStyle(image);
    Reply reply;
    reply.contentType = "image/jpeg";
    reply.body = encodedJpeg(image);
    return reply;
}

const RouteFamily aiGenerationRoutes([](Router& router, ServiceContext& context) {
    Store& store = context.store;
    router.add(
        QStringLiteral("POST"), Router::api(QStringLiteral("device/events/:id/ai-prompts/:promptId/generate")),
        Access::Device,
        [&store](const Request& request) {
            const QJsonObject event =
                ServiceHelpers::findEvent(store, request.session().accountId, request.parameter("id"));
            const QJsonObject prompt = aiPromptOf(event, request.parameter("promptId"));
            Reply reply = aiAnswer(prompt, request);
            const double delay = prompt.value(QStringLiteral("standInDelayMs")).toDouble();
            if (delay > 0) reply.delayMs = int(std::min<double>(delay, aiLongestDelayMs));
            return reply;
        },
        aiPhotoLimit);
});

}  // namespace
