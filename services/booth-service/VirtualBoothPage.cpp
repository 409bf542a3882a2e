/*
 * Builds a complete HTML page as UTF-8 bytes from an event's JSON document, plus a fixed page for
 * an unknown event. html() first reads its colours and addresses through small readers that
 * replace an unusable value with a default or an empty string. It then fills the stylesheet,
 * assembles the body from top to bottom and hands both to page(), which adds the surrounding
 * document. Nothing is kept between calls except one compiled pattern.
 */
#include "VirtualBoothPage.h"

#include <QRegularExpression>
#include <QString>
#include <QUrl>

namespace VirtualBoothPage {

namespace {

// The fallback covers a missing key and a value of another type, such as a number. A stored empty
// string is still a string and comes back empty.
QString text(const QJsonObject& document, const char* key, const QString& fallback = {}) {
    const QJsonValue value = document.value(QLatin1String(key));
    return value.isString() ? value.toString() : fallback;
}

// The result goes into the style block without escaping, so this pattern is what keeps stray CSS
// out. "#0a0A0b" passes, while "#FFF" and "white" give the fallback.
QString colour(const QJsonObject& document, const char* key, const QString& fallback) {
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    const QString value = text(document, key);
    return hex.match(value).hasMatch() ? value : fallback;
}

// An http(s) address with a host, escaped for an attribute; empty otherwise.
QString address(const QJsonObject& document, const char* key) {
    // A relative address such as "/logo.png" has no scheme or host and gives an empty string,
    // which html() takes as "no picture". Full encoding comes before HTML escaping, so an "&" in a
    // query ends up as "&amp;" in the attribute.
    const QUrl url(text(document, key), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url.toString(QUrl::FullyEncoded).toHtmlEscaped();
}

// Escapes the title itself, so pass it raw. Style and body go in unchanged and must already be
// escaped.
QByteArray page(const QString& title, const QString& style, const QString& body) {
    return (QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>") +
                           title.toHtmlEscaped() +
                           QStringLiteral("</title><style>") + style +
                                          QStringLiteral("</style></head><body>") + body +
                                                         QStringLiteral("</body></html>\n")).toUtf8();
}

}  // namespace

QByteArray html(const QJsonObject& document) {
    const QString name = text(document, "name");
    const QString headerBackground = colour(document, "virtualHeaderBackgroundColorHex", QStringLiteral("#FFFFFF"));
    const QString headerTitle = colour(document, "virtualHeaderTitleColorHex", QStringLiteral("#0A0A0B"));
    const QString heroBackground = colour(document, "virtualHeroBackgroundHex", QStringLiteral("#000000"));
    const QString heroTitle = colour(document, "virtualHeroTitleColorHex", QStringLiteral("#FFFFFF"));
    const QString heroSubtitle = colour(document, "virtualHeroSubtitleColorHex", QStringLiteral("#D9D9D9"));
    const QString logo = address(document, "virtualHeaderLogoUrl");
    const QString buttonImage = address(document, "virtualStartButtonImageUrl");
    // The switch must be a JSON true. Anything else leaves the address unread, even if one is
    // stored.
    const QString fullScreen = document.value(QStringLiteral("virtualFullScreenEnabled")).toBool()
                                              ? address(document, "virtualFullScreenUrl")
                                              : QString();

    // The five-value arg() fills the markers in one pass. The other percent signs are followed by
    // ";" or a space, not a digit, so they are not taken for markers. The 80px taken off the
    // hero's height is the header with a logo: 48px of image plus 16px of padding above and below.
    const QString style = QStringLiteral("html,body{margin:0;height:100%;font-family:sans-serif}"
                       "header{display:flex;align-items:center;gap:16px;padding:16px 32px;background:%1;color:%2}"
                       "header img{height:48px}"
                       "main{min-height:calc(100% - 80px);display:flex;flex-direction:column;align-items:center;"
                       "justify-content:center;gap:16px;background:%3;text-align:center}"
                       "h1{margin:0;font-size:56px;color:%4}p{margin:0;font-size:24px;color:%5}"
                       ".start{margin-top:24px;padding:18px 64px;border-radius:40px;background:#FFFFFF;color:#0A0A0B;"
                       "font-size:22px;font-weight:bold;border:0}.start img{max-height:120px}"
                       ".full{position:fixed;inset:0;width:100%;height:100%;object-fit:cover}")
            .arg(headerBackground, headerTitle, heroBackground, heroTitle, heroSubtitle);

    QString body = QStringLiteral("<header id=\"header\">");
    if (!logo.isEmpty()) body += QStringLiteral("<img id=\"logo\" alt=\"\" src=\"%1\">").arg(logo);
    body += QStringLiteral("<span id=\"eventName\">%1</span></header>").arg(name.toHtmlEscaped());
    // Both texts go into one arg() call, so a title that itself contains "%2" is shown as typed
    // and does not swallow the subtitle.
    body += QStringLiteral("<main id=\"hero\"><h1 id=\"startTitle\">%1</h1><p id=\"startSubtitle\">%2</p>") .arg(
        text(document, "startTitle").toHtmlEscaped(), text(document, "startSubtitle").toHtmlEscaped());
    if (!buttonImage.isEmpty())
        body += QStringLiteral("<button class=\"start\" id=\"startButton\"><img alt=\"Start\" src=\"%1\"></button>") .arg(buttonImage);
    else
        body += QStringLiteral("<button class=\"start\" id=\"startButton\">Start</button>");
    body += QStringLiteral("</main>");
    // The fixed position lays this picture over the header and the hero.
    if (!fullScreen.isEmpty())
        body += QStringLiteral("<img class=\"full\" id=\"fullScreen\" alt=\"\" src=\"%1\">").arg(fullScreen);
    return page(name, style, body);
}

QByteArray notFound() {
    return page(QStringLiteral("Event not found"),
        QStringLiteral("body{font-family:sans-serif;padding:32px}"),
                       QStringLiteral("<h1>Event not found</h1><p>This virtual booth does not exist.</p>"));
}

}  // namespace VirtualBoothPage
