/*
 * Builds the account's dashboard pages and draws template thumbnails as PNG. Each page function
 * reads the stores for one account, turns the records into rows of ready HTML cells and returns a
 * Page with a title and body sections; html() then wraps such a Page with the shared style,
 * navigation and closing note. Text is escaped when a cell or row is made, because table(),
 * section() and html() insert the inner HTML as it is. The templates page and the thumbnails draw
 * on the same merged list, accountTemplates(), so an id listed on the page can also be drawn.
 */
#include "WebDashboardPages.h"

#include "AccountContent.h"
#include "ContentStore.h"
#include "EventCounts.h"
#include "MediaFiles.h"
#include "Router.h"
#include "Store.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QPainter>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace WebDashboardPages {

namespace {

// Also escapes double quotes, so the result fits inside the double-quoted attributes used here.
QString esc(const QString& text) { return text.toHtmlEscaped(); }

// A missing key or a value that is not a string gives an empty string, so callers need no check of
// their own.
QString text(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toString(); }

// A path segment of a link made from an id.
QString segment(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

// A picture address the page may show: http or https only.
bool isPictureAddress(const QString& address) {
    const QUrl url(address);
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

// Takes raw address and alt text and escapes both. An address that may not be shown becomes an
// empty span, which the stylesheet draws as a grey 48px square whatever size was asked for.
QString picture(const QString& address, const QString& alt, int size) {
    if (!isPictureAddress(address)) return QStringLiteral("<span class=\"nopic\"></span>");
    return QStringLiteral("<img src=\"%1\" alt=\"%2\" width=\"%3\" height=\"%3\" loading=\"lazy\">")
        .arg(esc(address), esc(alt))
        .arg(size);
}

// Escapes only the heading. The id and the inner HTML go in as given, so any stored text in them
// must be escaped by the caller.
QString section(const QString& id, const QString& heading, const QString& inner) {
    return QStringLiteral("<section id=\"%1\"><h2>%2</h2>%3</section>").arg(id, esc(heading), inner);
}

QString emptyLine(const QString& sentence) { return QStringLiteral("<p class=\"empty\">") + esc(sentence) + QStringLiteral("</p>"); }

// A table whose cells are already HTML.
QString table(const QStringList& headings, const QList<QStringList>& rows) {
    QString html = QStringLiteral("<table>");
    // With only empty headings the head row is left out altogether, as account() does for its
    // profile table. One named heading is enough to bring it back, and the empty ones then stay as
    // blank cells above their columns.
    if (std::any_of(headings.begin(), headings.end(), [](const QString& heading) { return !heading.isEmpty(); })) {
        html += QStringLiteral("<thead><tr>");
        for (const QString& heading : headings) html += QStringLiteral("<th>") + esc(heading) + QStringLiteral("</th>");
        html += QStringLiteral("</tr></thead>");
    }
    html += QStringLiteral("<tbody>");
    for (const QStringList& row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString& cell : row) html += QStringLiteral("<td>") + cell + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</tbody></table>");
}

// The day shown is the UTC day, which may differ from the day written: "2024-05-01T23:30:00-05:00"
// is 04:30 on the next day in UTC and gives "May 2, 2024". A string without an offset is read as
// the server's local time first. An empty or unreadable string gives an empty cell.
QString dateText(const QString& iso) {
    const QDateTime date = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return date.isValid() ? date.toUTC().toString(QStringLiteral("MMM d, yyyy")) : QString();
}

// The account's own templates, then those of its events it does not hold
// itself, each id once.
QList<QJsonObject> accountTemplates(ServiceContext& context, const QString& accountId, bool* fromEvents = nullptr,
                                    int* ownCount = nullptr) {
    // Order matters to templates(): the account's own templates fill the front of the list, and
    // ownCount is taken before anything from an event is appended. With own templates A and B and
    // events that hold B, C and C, the result is A, B, C with an ownCount of 2.
    QList<QJsonObject> list = ContentStore::of(context).documents(QStringLiteral("template"), accountId);
    if (ownCount) *ownCount = int(list.size());
    QSet<QString> ids;
    for (const QJsonObject& templ : std::as_const(list)) ids.insert(text(templ, "id"));
    for (const QJsonObject& event : context.store.events(accountId))
        for (const QJsonValue& value : event.value(QStringLiteral("templates")).toArray()) {
            const QJsonObject templ = value.toObject();
            // A template in an event needs a string id to be listed, since the id is what tells
            // duplicates apart. For a repeated id the first one met stays, so the account's own
            // copy wins over an event's.
            if (!templ.value(QStringLiteral("id")).isString() || ids.contains(text(templ, "id"))) continue;
            ids.insert(text(templ, "id"));
            list.append(templ);
            // Only ever set to true here, so a caller that passes the pointer sets it to false
            // beforehand.
            if (fromEvents) *fromEvents = true;
        }
    return list;
}

QString templateRow(const QJsonObject& templ) {
    const QString id = text(templ, "id");
    const QString name = text(templ, "name");
    // The id is percent-encoded before it enters the path, so a slash or question mark in it
    // cannot split the address.
    const QString thumbnail = QStringLiteral("<img class=\"thumb\" src=\"/templates/%1/thumbnail.png\" alt=\"%2\">")
                                  .arg(esc(segment(id)), esc(name));
    const QString size = QStringLiteral("%1 \u00D7 %2").arg(templ.value(QStringLiteral("width")).toInt()).arg(
        templ.value(QStringLiteral("height")).toInt());
    // The kind rests on overlayType alone: empty or missing means a print, and any other value is
    // shown in brackets after "Overlay".
    QString kind = text(templ, "overlayType");
    kind = kind.isEmpty() ? QStringLiteral("Print") : QStringLiteral("Overlay (") + kind + QLatin1Char(')');
    // All five values go through one arg() call, so percent signs in an encoded id or in a name
    // are not taken for markers.
    return QStringLiteral("<li class=\"template\">%1<div><a href=\"/templates/%2\" target=\"_blank\">%3</a>"
                          "<br><small>%4 \u00B7 %5</small></div></li>")
        .arg(thumbnail, esc(segment(id)), esc(name), esc(size), esc(kind));
}

// --- thumbnails ------------------------------------------------------------------------

QImage hostedImage(const ServiceContext& context, const QString& address, QSize within) {
    // Only addresses that map to a file held by this service are drawn. Any other address gives a
    // null image, which drawCropped() skips, so the thumbnail is still made without that picture.
    const std::optional<QString> path = MediaFiles::hostedPath(context, address);
    if (!path) return {};
    QImageReader reader(*path);
    const QSize size = reader.size();
    // A large picture is decoded at a reduced size to save memory and time. For a target of 300 by
    // 300 the limit is 600 a side, so a 4000 by 3000 picture is read as 800 by 600. Expanding
    // keeps both sides at least twice the target, which leaves enough pixels once drawCropped()
    // cuts the edges.
    if (size.isValid() && (size.width() > within.width() * 2 || size.height() > within.height() * 2))
        reader.setScaledSize(size.scaled(within * 2, Qt::KeepAspectRatioByExpanding));
    return reader.read();
}

// Fills the target fully and cuts the overhang evenly from both sides, like object-fit: cover. The
// source rectangle is worked out in the image's own pixels: a 400 by 200 image in a 100 by 100
// target would be shown as 200 by 100, so the source starts at x = (200 - 100) / 2 * 400 / 200 =
// 100 and is 200 by 200. The early return also prevents a division by zero.
void drawCropped(QPainter& painter, const QImage& image, const QRectF& target) {
    if (image.isNull() || target.isEmpty()) return;
    const QSizeF shown = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF source((shown.width() - target.width()) / 2 * image.width() / shown.width(),
                        (shown.height() - target.height()) / 2 * image.height() / shown.height(),
                        target.width() * image.width() / shown.width(), target.height() * image.height() / shown.height());
    painter.drawImage(target, image, source);
}

// Qt reads colour names as well as hex here, and in the eight-digit form the alpha comes first, as
// "#AARRGGBB". An empty string is not a valid colour and gives the fallback.
QColor colourOr(const QString& hex, const QColor& fallback) {
    const QColor colour = QColor::fromString(hex);
    return colour.isValid() ? colour : fallback;
}

// Draws the template so that its longer side is longSide pixels. A 1200 by 1800 template at 300
// has a scale of 300 / 1800 and becomes 200 by 300. The layers go down in a fixed order: white,
// checkerboard, ground colour, background picture, then the elements.
QImage drawThumbnail(const ServiceContext& context, const QJsonObject& templ, int longSide) {
    // A missing, zero or negative side counts as 1, which keeps the division below valid.
    const double width = std::max(1, templ.value(QStringLiteral("width")).toInt(1));
    const double height = std::max(1, templ.value(QStringLiteral("height")).toInt(1));
    const double scale = longSide / std::max(width, height);
    // The short side of a very long template can round to 0, and an image with an empty side is
    // null and cannot be painted. 10000 by 10 at 300 gives 0.3, which is raised to 1.
    const QSize size(std::max(1, qRound(width * scale)), std::max(1, qRound(height * scale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A see-through ground (an overlay's) shows as a checkerboard, so white
    // frames and texts stay visible.
    const QColor ground = colourOr(text(templ, "backgroundColor"), Qt::white);
    // Rows are 10 pixels high and every second one starts 10 pixels further in: grey squares at x
    // = 0, 20, 40 in the first row and at 10, 30, 50 in the next. The gaps keep the white fill
    // from above.
    if (ground.alpha() < 255)
        for (int y = 0; y < size.height(); y += 10)
            for (int x = (y / 10 % 2) * 10; x < size.width(); x += 20) painter.fillRect(x, y, 10, 10, QColor(0xD8, 0xDB, 0xE0));
    // Drawn over the checkerboard with its own alpha, so a fully transparent ground leaves the
    // pattern as it is and a half transparent one tints it.
    painter.fillRect(image.rect(), ground);
    // This must come before the painter is scaled, because the target is given in thumbnail
    // pixels.
    drawCropped(painter, hostedImage(context, text(templ, "backgroundImageUrl"), size), QRectF(QPointF(), QSizeF(size)));
    // From here on coordinates are in template units, so the elements' stored x, y, w and h are
    // used unchanged.
    painter.scale(scale, scale);
    // Elements are painted in array order, so a later one covers an earlier one. A kind other than
    // the three below draws nothing.
    for (const QJsonValue& value : templ.value(QStringLiteral("elements")).toArray()) {
        const QJsonObject element = value.toObject();
        const QRectF box(element.value(QStringLiteral("x")).toDouble(), element.value(QStringLiteral("y")).toDouble(),
                         element.value(QStringLiteral("w")).toDouble(), element.value(QStringLiteral("h")).toDouble());
        const QString kind = text(element, "kind");
        // A slot has no photo yet, so it is sketched as a grey rounded box with a lighter circle
        // in the middle. The radius is 18 percent of the shorter side, which keeps the circle
        // inside the box.
        if (kind == QLatin1String("photoSlot")) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x9A, 0xA5, 0xB4));
            painter.drawRoundedRect(box, 12, 12);
            painter.setBrush(QColor(0xE4, 0xE8, 0xEE));
            const double r = std::min(box.width(), box.height()) * 0.18;
            painter.drawEllipse(box.center(), r, r);
        } else if (kind == QLatin1String("image")) {
            // The box is in template units, but the picture is decoded for the pixels it will
            // fill, hence the scale in the requested size. The drawing itself takes the unscaled
            // box because the painter already scales.
            drawCropped(painter, hostedImage(context, text(element, "src"), (box.size() * scale).toSize()), box);
        } else if (kind == QLatin1String("text")) {
            // The service has no fonts: a line of text is a bar of its colour
            // and size, as thumbnails sketch it.
            const double line = std::min(box.height(), std::max(4.0, element.value(QStringLiteral("fontSize")).toDouble(48) * 0.6));
            // The bar is centred vertically and leaves a tenth of the box free on each side. A
            // font size of 48 gives a height of 28.8, or the height of the box if that is less.
            // Half the bar's height as the corner radius makes its ends round.
            const QRectF bar(box.left() + box.width() * 0.1, box.center().y() - line / 2, box.width() * 0.8, line);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colourOr(text(element, "color"), Qt::black));
            painter.drawRoundedRect(bar, line / 2, line / 2);
        }
    }
    // The return value is made before local objects are destroyed, so without this the painter
    // would still be active on the image being handed out.
    painter.end();
    return image;
}

}  // namespace

// The capture count is read from the event that withHeldCounts() returns, not from the stored one.
// The column of cover pictures has an empty heading.
Page business(ServiceContext& context, const QString& accountId) {
    QList<QStringList> rows;
    for (const QJsonObject& stored : context.store.events(accountId)) {
        const QJsonObject event = EventCounts::withHeldCounts(context, accountId, stored);
        rows.append({picture(text(event, "coverImageUrl"), text(event, "name"), 48), esc(text(event, "name")),
                     esc(text(event, "boothType")), esc(dateText(text(event, "eventDate"))),
                     QString::number(event.value(QStringLiteral("mediaCount")).toInteger())});
    }
    const QString events = rows.isEmpty() ? emptyLine(QStringLiteral("No events yet."))
                                          : table({QString(), QStringLiteral("Event"), QStringLiteral("Booth"),
                                                   QStringLiteral("Date"), QStringLiteral("Captures")},
                                                  rows);
    // Fixed HTML with no stored values in it, so nothing here needs escaping.
    const QString links = QStringLiteral(
        "<ul>"
        "<li><a id=\"report\" href=\"/home/report.csv\">Download the report</a></li>"
        "<li><a id=\"newWindow\" href=\"/templates\" target=\"_blank\">Templates in a new window</a></li>"
        "<li><a id=\"foreign\" href=\"https://example.com/\">Another site</a></li>"
        "<li><a id=\"mail\" href=\"mailto:help@example.com\">Write to us</a></li>"
        "</ul>"
        "<p><label>Add files <input id=\"file\" type=\"file\" multiple></label></p>");
    return {QStringLiteral("Business"), section(QStringLiteral("events"), QStringLiteral("Your events"), events) +
                                            section(QStringLiteral("links"), QStringLiteral("Reports and links"), links)};
}

Page templates(ServiceContext& context, const QString& accountId) {
    int own = 0;
    const QList<QJsonObject> list = accountTemplates(context, accountId, nullptr, &own);
    QString mine, inEvents;
    // accountTemplates() puts the account's own entries first, so the index alone decides the
    // section. With own = 2, rows 0 and 1 go to the first list and the rest to the second. The
    // conditional picks the string itself, not a copy, so += appends to it.
    for (qsizetype i = 0; i < list.size(); ++i) (i < own ? mine : inEvents) += templateRow(list.at(i));
    const auto wrap = [](const QString& items, const QString& none) {
        return items.isEmpty() ? emptyLine(none) : QStringLiteral("<ul class=\"templates\">") + items + QStringLiteral("</ul>");
    };
    return {QStringLiteral("Templates"),
            section(QStringLiteral("own"), QStringLiteral("Your templates"), wrap(mine, QStringLiteral("No templates yet."))) +
                section(QStringLiteral("events"), QStringLiteral("In your events"),
                        wrap(inEvents, QStringLiteral("Your events use no other templates.")))};
}

Page content(ServiceContext& context, const QString& accountId) {
    Store& store = context.store;
    ContentStore& content = ContentStore::of(context);
    // These calls come first because the lists further down read sticker sets, filters and prompts
    // from this same content store.
    AccountContent::adoptEventStickerSets(store, content, accountId);
    AccountContent::adoptEventFilters(store, content, accountId);
    AccountContent::adoptEventPrompts(store, content, accountId);

    QList<QStringList> sets;
    for (const QJsonObject& set : content.documents(QStringLiteral("sticker-set"), accountId)) {
        const QJsonArray stickers = set.value(QStringLiteral("stickers")).toArray();
        QString pictures;
        // At most six pictures are shown, while the count beside them covers the whole set: a set
        // of nine reads 9 with six pictures. An entry without a usable url still takes a place, as
        // a grey square.
        for (qsizetype i = 0; i < std::min<qsizetype>(stickers.size(), 6); ++i)
            pictures += picture(text(stickers.at(i).toObject(), "url"), text(stickers.at(i).toObject(), "id"), 40);
        sets.append({esc(text(set, "name")), QString::number(stickers.size()), pictures});
    }
    QList<QStringList> filters;
    // The kind depends only on whether the cubeUrl key is present; its value is not looked at.
    for (const QJsonObject& filter : content.documents(QStringLiteral("filter"), accountId))
        filters.append({esc(text(filter, "name")),
                        esc(filter.contains(QStringLiteral("cubeUrl")) ? QStringLiteral("Colour look file")
                                                                       : QStringLiteral("Built in"))});
    QList<QStringList> prompts;
    for (const QJsonObject& prompt : content.documents(QStringLiteral("ai-prompt"), accountId))
        prompts.append({picture(text(prompt, "previewImageUrl"), text(prompt, "name"), 48), esc(text(prompt, "name")),
                        esc(text(prompt, "promptText"))});
    QList<QStringList> screens;
    // The size is built from two integers, so it needs no escaping. A missing side shows as 0.
    for (const QJsonObject& screen : content.documents(QStringLiteral("attract-screen"), accountId))
        screens.append({esc(text(screen, "name")), QStringLiteral("%1 \u00D7 %2")
                                                       .arg(screen.value(QStringLiteral("width")).toInt())
                                                       .arg(screen.value(QStringLiteral("height")).toInt())});
    // Rows arrive with their cells already escaped, while the headings and the sentence are plain
    // text that table() and emptyLine() escape.
    const auto listOr = [](const QList<QStringList>& rows, const QStringList& headings, const QString& none) {
        return rows.isEmpty() ? emptyLine(none) : table(headings, rows);
    };
    return {QStringLiteral("Content"),
            section(QStringLiteral("sticker-sets"), QStringLiteral("Sticker sets"),
                    listOr(sets, {QStringLiteral("Set"), QStringLiteral("Stickers"), QString()},
                           QStringLiteral("No sticker sets yet."))) +
                section(QStringLiteral("filters"), QStringLiteral("Filters"),
                        listOr(filters, {QStringLiteral("Filter"), QStringLiteral("Kind")}, QStringLiteral("No filters yet."))) +
                section(QStringLiteral("ai-prompts"), QStringLiteral("AI prompts"),
                        listOr(prompts, {QString(), QStringLiteral("Prompt"), QStringLiteral("Text")},
                               QStringLiteral("No AI prompts yet."))) +
                section(QStringLiteral("attract-screens"), QStringLiteral("Attract screens"),
                        listOr(screens, {QStringLiteral("Screen"), QStringLiteral("Size")},
                               QStringLiteral("No attract screens yet.")))};
}

// A device without a last-seen time passes an empty string to dateText() and gets a blank cell.
// account() reuses this page's body, so a change here shows there too.
Page devices(ServiceContext& context, const QString& accountId) {
    QList<QStringList> rows;
    for (const Store::Device& device : context.store.devices(accountId))
        rows.append({esc(device.name), esc(dateText(device.createdAt)), esc(dateText(device.lastSeenAt.value_or(QString())))});
    return {QStringLiteral("Devices"),
            section(QStringLiteral("devices"), QStringLiteral("Signed-in devices"),
                    rows.isEmpty() ? emptyLine(QStringLiteral("No devices are signed in."))
                                   : table({QStringLiteral("Device"), QStringLiteral("Added"), QStringLiteral("Last seen")}, rows))};
}

Page account(ServiceContext& context, const QString& accountId) {
    const std::optional<Store::Account> account = context.store.account(accountId);
    const Store::AccountProfile profile = context.store.accountProfile(accountId);
    // These three rows are always present. If the account is not found, the name and email stay
    // blank and the page is still built.
    QList<QStringList> rows{{esc(QStringLiteral("Name")), esc(account ? account->displayName : QString())},
                            {esc(QStringLiteral("Email")), esc(account ? account->email : QString())},
                            {esc(QStringLiteral("Account number")), esc(profile.accountNumber)}};
    // Pairs each key in the stored profile with the label shown for it. The array order is the
    // order on the page, and a field with no value gets no row, so a new field needs only one more
    // entry here.
    const struct {
        const char* key;
        const char* label;
    } fields[] = {{"firstName", "First name"}, {"lastName", "Last name"},  {"phone", "Phone"},
                  {"companyName", "Company"},  {"companyEmail", "Company email"}, {"websiteUrl", "Website"}};
    for (const auto& field : fields)
        if (const QString value = text(profile.fields, field.key); !value.isEmpty())
            rows.append({esc(QLatin1String(field.label)), esc(value)});
    // Only the body is used, so the devices section follows the profile under this page's own
    // title.
    const Page list = devices(context, accountId);
    return {QStringLiteral("Account"),
            section(QStringLiteral("profile"), QStringLiteral("Profile"), table({QString(), QString()}, rows)) + list.bodyHtml};
}

// The email is escaped before it goes into the sentence, and is blank if the account is not found.
Page security(ServiceContext& context, const QString& accountId) {
    const std::optional<Store::Account> account = context.store.account(accountId);
    return {QStringLiteral("Security"),
            section(QStringLiteral("password"), QStringLiteral("Password"),
                    QStringLiteral("<p>You sign in as <b>%1</b> with a password.</p>")
                        .arg(esc(account ? account->email : QString())))};
}

// Searches only the templates this account holds itself or through its events, so an id from
// elsewhere gives nullopt, as an unknown id does. The image is drawn anew on each call, with
// nothing cached.
std::optional<QByteArray> templateThumbnail(ServiceContext& context, const QString& accountId, const QString& templateId,
                                            int longSide) {
    for (const QJsonObject& templ : accountTemplates(context, accountId)) {
        if (text(templ, "id") != templateId) continue;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // A buffer has no file name to take the format from, so it has to be named.
        drawThumbnail(context, templ, longSide).save(&buffer, "PNG");
        return buffer.data();
    }
    return std::nullopt;
}

// Wraps a finished Page. The title is plain text, escaped both for the title element and for the
// heading, while bodyHtml goes in unchanged. The parts are joined with + instead of arg(), so
// percent signs in the style or in the page's content need no care. The static strings hold
// nothing about an account, so they are built once and shared by all calls.
QByteArray html(const Page& page) {
    static const QString style = QStringLiteral(
        "body{font-family:sans-serif;margin:0;color:#1D1D1F}"
        "nav{display:flex;gap:20px;padding:14px 32px;background:#F2F2F5;border-bottom:1px solid #DDD}"
        "nav a{color:#1D1D1F;text-decoration:none;font-weight:600}main{padding:8px 32px 32px}"
        "table{border-collapse:collapse;margin:8px 0}th,td{text-align:left;padding:6px 12px;border-bottom:1px solid #EEE;"
        "vertical-align:middle}img{object-fit:cover;border-radius:6px;margin-right:4px}"
        ".nopic{display:inline-block;width:48px;height:48px;border-radius:6px;background:#E4E6EB}"
        "ul.templates{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:18px}"
        "li.template{display:flex;gap:10px;align-items:center}.thumb{max-width:120px;max-height:120px;"
        "box-shadow:0 1px 4px rgba(0,0,0,.25);border-radius:2px}"
        ".note{margin-top:28px;padding:12px 16px;background:#F5F8FF;border-radius:8px;color:#3A3A3C}"
        ".empty{color:#6E6E73}");
    static const QString navigation = QStringLiteral(
        "<nav><a href=\"/home\">Business</a><a href=\"/templates\">Templates</a><a href=\"/ai-prompts\">Content</a>"
        "<a href=\"/settings/account\">Account</a></nav>");
    static const QString note = QStringLiteral(
        "<p class=\"note\" id=\"nativeScreens\">This app has its own screens for these too: the templates and the "
        "content under the Library menu (Templates Manager, Content Hub), your profile and devices under the Account "
        "menu (My Account, Devices, Security).</p>");
    return (QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>") + esc(page.title) +
            QStringLiteral("</title><style>") + style + QStringLiteral("</style></head><body>") + navigation +
            QStringLiteral("<main><h1>") + esc(page.title) + QStringLiteral("</h1>") + page.bodyHtml + note +
            QStringLiteral("</main></body></html>\n"))
        .toUtf8();
}

}  // namespace WebDashboardPages
