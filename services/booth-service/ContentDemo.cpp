// The demo account's content: a template library and packs for every
// account, and the demo account's own fonts, attract screen and a few
// captures. Seeded once, on the first start that finds the demo account.

#include "Branding.h"
#include "ContentStore.h"
#include "Demo.h"
#include "DemoMedia.h"
#include "MediaFiles.h"
#include "Router.h"
#include "Store.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Present once the demo content has been seeded; only its presence is tested, not its value. The
// mode overlays have a key of their own.
const QString seededKey = QStringLiteral("content-demo-seeded");

// A file that cannot be opened and an empty file both give an empty array, which the font loop in
// seedAccount takes as missing.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Positions and sizes are in the units of the template's width and height: x 80 with w 1040 leaves
// 80 on both sides of a 1200 wide canvas. The slot numbers used here start at 0 in each template
// and say which photo goes where, independent of the element id.
QJsonObject photoSlot(const QString& id, double x, double y, double w, double h, int slot) {
    return {{QStringLiteral("id"), id}, {QStringLiteral("kind"), QStringLiteral("photoSlot")},
            {QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("w"), w}, {QStringLiteral("h"), h},
            {QStringLiteral("rotation"), 0}, {QStringLiteral("opacity"), 100}, {QStringLiteral("locked"), false},
            {QStringLiteral("slotIndex"), slot}, {QStringLiteral("shape"), QStringLiteral("rect")}};
}

// The content is stored as given, so placeholders such as {eventName} stay in the document and are
// not filled in here. The text is centred both ways in its box, so the box decides where it
// appears.
QJsonObject text(const QString& id, double x, double y, double w, double h, const QString& content, const QString& font,
                 double size, const QString& color) {
    return {{QStringLiteral("id"), id}, {QStringLiteral("kind"), QStringLiteral("text")},
            {QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("w"), w}, {QStringLiteral("h"), h},
            {QStringLiteral("rotation"), 0}, {QStringLiteral("opacity"), 100}, {QStringLiteral("locked"), false},
            {QStringLiteral("text"), content}, {QStringLiteral("fontFamily"), font}, {QStringLiteral("fontSize"), size},
            {QStringLiteral("align"), QStringLiteral("center")}, {QStringLiteral("valign"), QStringLiteral("middle")},
            {QStringLiteral("color"), color}};
}

// Builds the members that library designs and the account's own templates share. Callers that need
// more, such as a background image or layouts for other modes, insert them into the returned
// object.
QJsonObject templ(const QString& id, const QString& name, const QString& category, int width, int height,
                  const QString& background, const QJsonArray& elements) {
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("category"), category},
            {QStringLiteral("width"), width}, {QStringLiteral("height"), height},
            {QStringLiteral("backgroundColor"), background}, {QStringLiteral("elements"), elements}};
}

// Categories of the generated library designs: enough of the fixed list that
// the library fills more than two pages.
const char* const libraryCategories[] = {
    "4th of July", "African",    "Art Deco",     "Autumn & Fall", "Baby Shower", "Bar Mitzvah", "Birthday",
    "Canada Day",  "Casino",     "Christmas",    "Corporate",     "Diwali",      "Easter",      "Graduation",
    "Halloween",   "Minimalist", "Nightlife",    "Oktoberfest",   "Retro",       "Sports",      "Tropical",
    "Valentines Day", "Wedding", "Winter",       "New Year's Eve", "Quinceañera", "Sweet 16th", "Mardi Gras"};

// One generated library design: a one-, two- or three-photo layout on a
// portrait, landscape or square canvas.
QJsonObject generatedDesign(int index, const QString& category) {
    // The index is padded to two digits, so 3 gives "lib_gen_03". It also picks the colours and
    // the layout, so moving a category within the list changes the id and look of its design.
    const QString id = QStringLiteral("lib_gen_%1").arg(index, 2, 10, QLatin1Char('0'));
    const QString colours[] = {QStringLiteral("#FFF4E6"), QStringLiteral("#0B132B"), QStringLiteral("#F1FAEE"),
                               QStringLiteral("#2B2D42"), QStringLiteral("#FDE2E4")};
    // Five colours and three layouts run in step with the index, so the same pairing comes back
    // only after 15 designs.
    const QString background = colours[index % 5];
    // Entries 1 and 3 of the colour list are the dark ones and get white text. A change to the
    // order of the colours has to be matched here.
    const QString ink = index % 5 == 1 || index % 5 == 3 ? QStringLiteral("#FFFFFF") : QStringLiteral("#1D1D1F");
    QJsonArray elements;
    int width = 1200;
    int height = 1800;
    switch (index % 3) {
    case 0:   // portrait, three photos
        // The slots start at 80, 580 and 1080 and are 460 high, which leaves gaps of 40. The last
        // one ends at 1540, above the text line that starts at 1620.
        for (int slot = 0; slot < 3; ++slot)
            elements.append(photoSlot(id + QStringLiteral("-%1").arg(slot), 80, 80 + slot * 500, 1040, 460, slot));
        break;
    case 1:   // landscape, two photos
        width = 1800;
        height = 1200;
        // The slots start at 60 and 930 and are 810 wide, so margins and gap are all 60. They end
        // at 960 down the canvas, and the text starts at 1020.
        for (int slot = 0; slot < 2; ++slot)
            elements.append(photoSlot(id + QStringLiteral("-%1").arg(slot), 60 + slot * 870, 60, 810, 900, slot));
        break;
    default:   // square, one photo
        width = 1500;
        height = 1500;
        // The photo ends at 1200, clear of the text at 1320.
        elements.append(photoSlot(id + QStringLiteral("-0"), 100, 100, 1300, 1100, 0));
        break;
    }
    // Placed from the bottom edge so that one call serves all three canvases: 120 high at height -
    // 180 leaves 60 below it, and the width leaves 60 on each side.
    elements.append(text(id + QStringLiteral("-t"), 60, height - 180, width - 120, 120, QStringLiteral("{eventName}"),
                         QStringLiteral("Lato"), 56, ink));
    // The name repeats the choice made by the switch above, and the two must agree: index 0 gives
    // "4th of July Strip", 1 "African Postcard" and 2 "Art Deco Square".
    return templ(id, category + QStringLiteral(" ") + (index % 3 == 0 ? QStringLiteral("Strip") : index % 3 == 1 ? QStringLiteral("Postcard") : QStringLiteral("Square")),
                 category, width, height, background, elements);
}

// Taking the members as a list of pairs lets one call mix strings and booleans. They are inserted
// after the id, so a member named "id" would replace it.
QJsonObject asset(const QString& id, std::initializer_list<std::pair<const char*, QJsonValue>> members) {
    QJsonObject object{{QStringLiteral("id"), id}};
    for (const auto& [key, value] : members) object.insert(QString::fromLatin1(key), value);
    return object;
}

// Stores the shared library and the packs under an empty account id, the same one contentDemo
// counts to decide whether to call this. imageUrl stands in for most still pictures; media maps
// the keys of the demo files to their addresses. A key missing from media gives an empty url and
// no error.
void seedLibrary(ContentStore& content, const QString& imageUrl, const QHash<QString, QString>& media) {
    // The packs below pick their templates from this array by position, so a new design belongs at
    // the end: 0 is Classic Strip, 2 is Two Up and 3 is Polaroid.
    const QJsonObject library[] = {
        templ(QStringLiteral("lib_classic_strip"), QStringLiteral("Classic Strip"), QStringLiteral("Wedding"), 600, 1800,
              QStringLiteral("#FDF8F2"),
              {photoSlot(QStringLiteral("cs-1"), 40, 40, 520, 390, 0), photoSlot(QStringLiteral("cs-2"), 40, 460, 520, 390, 1),
               photoSlot(QStringLiteral("cs-3"), 40, 880, 520, 390, 2),
               text(QStringLiteral("cs-4"), 40, 1320, 520, 120, QStringLiteral("{eventName}"), QStringLiteral("Lato"), 56, QStringLiteral("#3B2F2F"))}),
        templ(QStringLiteral("lib_postcard"), QStringLiteral("Postcard"), QStringLiteral("Party"), 1800, 1200,
              QStringLiteral("#FFFFFF"),
              {photoSlot(QStringLiteral("pc-1"), 60, 60, 1680, 900, 0),
               text(QStringLiteral("pc-2"), 60, 1000, 1680, 140, QStringLiteral("Greetings from {eventName}"), QStringLiteral("Comfortaa"), 72, QStringLiteral("#1D3557"))}),
        templ(QStringLiteral("lib_two_up"), QStringLiteral("Two Up"), QStringLiteral("Corporate"), 1200, 1800,
              QStringLiteral("#0B132B"),
              {photoSlot(QStringLiteral("tu-1"), 60, 60, 1080, 760, 0), photoSlot(QStringLiteral("tu-2"), 60, 860, 1080, 760, 1),
               text(QStringLiteral("tu-3"), 60, 1660, 1080, 100, QStringLiteral("{eventDate}"), QStringLiteral("Lato"), 40, QStringLiteral("#FFFFFF"))}),
        templ(QStringLiteral("lib_polaroid"), QStringLiteral("Polaroid"), QStringLiteral("Party"), 1200, 1800,
              QStringLiteral("#F8F9FA"),
              {photoSlot(QStringLiteral("po-1"), 100, 100, 1000, 1200, 0),
               text(QStringLiteral("po-2"), 100, 1400, 1000, 200, QStringLiteral("Say cheese!"), QStringLiteral("Comfortaa"), 90, QStringLiteral("#212529"))}),
    };
    for (const QJsonObject& t : library) content.put(QStringLiteral("library-template"), {}, t);
    int generated = 0;
    // The 28 categories become lib_gen_00 to lib_gen_27, which makes 32 library templates with the
    // four above. The names are read as UTF-8 because "Quinceañera" has a letter outside ASCII.
    for (const char* category : libraryCategories)
        content.put(QStringLiteral("library-template"), {}, generatedDesign(generated++, QString::fromUtf8(category)));

    // The fullest of the three packs, with entries in every list. Its templates are whole template
    // objects and not ids, so the pack can be read without looking anything up in the library.
    QJsonObject garden{{QStringLiteral("id"), QStringLiteral("pack_garden_party")},
                       {QStringLiteral("name"), QStringLiteral("Garden Party")},
                       {QStringLiteral("category"), QStringLiteral("Wedding")},
                       {QStringLiteral("coverImageUrl"), imageUrl},
                       // Landscape first: the pack opens on its landscape videos.
                       {QStringLiteral("attractScreenVideos"),
                        QJsonArray{asset(QStringLiteral("gp-attract-1"),
                                         {{"label", QStringLiteral("Glow welcome")}, {"orientation", QStringLiteral("landscape")},
                                          {"hasText", true}, {"url", media.value(QStringLiteral("attract-glow-landscape"))},
                                          {"overlayText", QStringLiteral("Welcome")}}),
                                   asset(QStringLiteral("gp-attract-2"),
                                         {{"label", QStringLiteral("Confetti")}, {"orientation", QStringLiteral("landscape")},
                                          {"hasText", false}, {"url", media.value(QStringLiteral("attract-confetti-landscape"))}}),
                                   asset(QStringLiteral("gp-attract-3"),
                                         {{"label", QStringLiteral("Glow tall")}, {"orientation", QStringLiteral("portrait")},
                                          {"hasText", true}, {"url", media.value(QStringLiteral("attract-glow-portrait"))},
                                          {"overlayText", QStringLiteral("Strike a pose")}, {"overlayAnimation", QStringLiteral("fade")}}),
                                   asset(QStringLiteral("gp-attract-4"),
                                         {{"label", QStringLiteral("Confetti tall")}, {"orientation", QStringLiteral("portrait")},
                                          {"hasText", false}, {"url", media.value(QStringLiteral("attract-confetti-portrait"))}})}},
                       {QStringLiteral("startScreenImages"),
                        QJsonArray{asset(QStringLiteral("gp-start"), {{"orientation", QStringLiteral("portrait")}, {"url", imageUrl}}),
                                   asset(QStringLiteral("gp-start-wide"),
                                         {{"orientation", QStringLiteral("landscape")}, {"url", media.value(QStringLiteral("jpg"))}}),
                                   asset(QStringLiteral("gp-start-square"), {{"orientation", QStringLiteral("square")}, {"url", imageUrl}})}},
                       {QStringLiteral("captureButtons"),
                        QJsonArray{asset(QStringLiteral("gp-photo"), {{"captureType", QStringLiteral("photo")}, {"url", imageUrl}}),
                                   asset(QStringLiteral("gp-gif"), {{"captureType", QStringLiteral("gif")}, {"url", imageUrl}}),
                                   asset(QStringLiteral("gp-boomerang"), {{"captureType", QStringLiteral("boomerang")}, {"url", imageUrl}})}},
                       {QStringLiteral("overlayVideos"),
                        QJsonArray{asset(QStringLiteral("gp-overlay-1"),
                                         {{"orientation", QStringLiteral("portrait")}, {"url", media.value(QStringLiteral("attract-glow-portrait"))}}),
                                   asset(QStringLiteral("gp-overlay-2"),
                                         {{"orientation", QStringLiteral("landscape")}, {"url", media.value(QStringLiteral("mp4"))}})}},
                       {QStringLiteral("templates"), QJsonArray{library[0], library[3]}}};
    // A pack with a template and no other material. The empty lists are written out, so it has the
    // same members as Garden Party.
    QJsonObject office{{QStringLiteral("id"), QStringLiteral("pack_office_launch")},
                       {QStringLiteral("name"), QStringLiteral("Office Launch")},
                       {QStringLiteral("category"), QStringLiteral("Corporate")},
                       {QStringLiteral("coverImageUrl"), imageUrl},
                       {QStringLiteral("attractScreenVideos"), QJsonArray()},
                       {QStringLiteral("startScreenImages"), QJsonArray()},
                       {QStringLiteral("captureButtons"), QJsonArray()},
                       {QStringLiteral("overlayVideos"), QJsonArray()},
                       {QStringLiteral("templates"), QJsonArray{library[2]}}};
    // Material only: a pack with no photo templates.
    QJsonObject sampler{{QStringLiteral("id"), QStringLiteral("pack_neon_sampler")},
                        {QStringLiteral("name"), QStringLiteral("Neon Sampler")},
                        {QStringLiteral("category"), QStringLiteral("Nightlife")},
                        {QStringLiteral("attractScreenVideos"),
                         QJsonArray{asset(QStringLiteral("ns-attract-1"),
                                          {{"label", QStringLiteral("Neon glow")}, {"orientation", QStringLiteral("portrait")},
                                           {"hasText", false}, {"url", media.value(QStringLiteral("attract-glow-portrait"))}})}},
                        {QStringLiteral("startScreenImages"), QJsonArray()},
                        {QStringLiteral("captureButtons"), QJsonArray()},
                        {QStringLiteral("overlayVideos"), QJsonArray()},
                        {QStringLiteral("templates"), QJsonArray()}};
    // Stored under the empty account id like the library templates, because packs belong to no
    // single account.
    content.put(QStringLiteral("template-pack"), {}, garden);
    content.put(QStringLiteral("template-pack"), {}, office);
    content.put(QStringLiteral("template-pack"), {}, sampler);
}

// Gives the demo account its fonts, one attract screen and three plain captures, all stored under
// accountId. The caller has already added the picture behind imageUrl, so only the font files are
// read and added here.
void seedAccount(ServiceContext& context, ContentStore& content, const QString& accountId, const QString& imageUrl) {
    // Fonts under the SIL Open Font License, from the system's font packages.
    const struct {
        const char* path;
        const char* name;
    } fonts[] = {
        {"/usr/share/fonts/truetype/lato/Lato-Regular.ttf", "Lato"},
        {"/usr/share/fonts/truetype/lato/Lato-Bold.ttf", "Lato Bold"},
        {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf", "Comfortaa"},
    };
    int number = 0;
    for (const auto& font : fonts) {
        // Counted before the file is read, so each font keeps its number when another is missing:
        // without Lato Bold, Comfortaa is still font_demo_3.
        ++number;
        const QByteArray bytes = readFile(QString::fromLatin1(font.path));
        // A missing font costs only a warning and its own entry, and the rest is still seeded.
        // contentDemo sets its key all the same, so installing the font later does not add it.
        if (bytes.isEmpty()) {
            qWarning("booth-service: demo font %s is missing (install fonts-lato and fonts-comfortaa)", font.path);
            continue;
        }
        // The file has to be added first, because the font document below stores the address made
        // from the name that add returns.
        const QString media = MediaFiles::add(context, bytes, QStringLiteral("ttf"), QStringLiteral("font/ttf"), accountId);
        content.put(QStringLiteral("font"), accountId,
                    {{QStringLiteral("id"), QStringLiteral("font_demo_%1").arg(number)},
                     {QStringLiteral("name"), QString::fromLatin1(font.name)},
                     {QStringLiteral("fileUrl"), context.mediaUrl(media)},
                     {QStringLiteral("format"), QStringLiteral("truetype")}});
    }

    // The screen has no elements, only its size, the live view flag and a background colour.
    content.put(QStringLiteral("attract-screen"), accountId,
                {{QStringLiteral("id"), QStringLiteral("attract_welcome")},
                 {QStringLiteral("name"), QStringLiteral("Welcome")},
                 {QStringLiteral("width"), 1080},
                 {QStringLiteral("height"), 1920},
                 {QStringLiteral("liveView"), true},
                 {QStringLiteral("backgroundColor"), QStringLiteral("#101820")},
                 {QStringLiteral("elements"), QJsonArray()}});

    // Taken once before the loop, so the three captures carry the same creation time.
    const QString created = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    for (int i = 1; i <= 3; ++i) {
        // The last argument groups the captures under "demo-ipad", as seedMirrorCaptures does with
        // its event id. Picture and thumbnail share one address.
        content.put(QStringLiteral("capture"), accountId,
                    {{QStringLiteral("id"), QStringLiteral("demo-capture-%1").arg(i)},
                     {QStringLiteral("mediaType"), QStringLiteral("photo")},
                     {QStringLiteral("url"), imageUrl},
                     {QStringLiteral("thumbnailUrl"), imageUrl},
                     {QStringLiteral("createdAt"), created},
                     {QStringLiteral("isOriginal"), false}},
                    QStringLiteral("demo-ipad"));
    }
}

// "Demo: mirror booth" holds captures of every kind (photos with and
// without thumbnails, collages, GIFs with their animated preview, videos with
// and without a preview picture, a boomerang, originals; two taken in the
// same second) and guest activity on every channel, so its overview and
// analytics have something of each to show.
void seedMirrorCaptures(ServiceContext& context, ContentStore& content, const QString& accountId) {
    // Used both for storing the captures and in the settings key of the reports, so that the two
    // belong to the same event.
    const QString eventId = QStringLiteral("demo-mirror");
    const QHash<QString, QString> media = DemoMedia::addresses(context, accountId);
    const QString jpg = media.value(QStringLiteral("jpg"));
    const QString mp4 = media.value(QStringLiteral("mp4"));
    const QString gif = media.value(QStringLiteral("gif"));
    // Starting an hour back keeps the captures in the past: the last of the 17 is placed 16
    // minutes after the start, 44 minutes before now.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // The table below fills these fields by position, so their order matters: {"gif", false,
    // false, true} is a GIF with an animated preview and neither thumbnail nor still preview.
    // Flags left out are false.
    struct Shot {
        const char* type;
        bool thumbnail = false;
        bool preview = false;
        bool animated = false;
        bool boomerang = false;
        bool original = false;
    };
    const Shot shots[] = {
        {"photo", true},  {"photo"},        {"photo_collage", true}, {"gif", false, false, true},
        {"video"},        {"photo", true},  {"video", false, true},  {"video", false, false, true, true},
        {"photo"},        {"photo", false, false, false, false, true}, {"gif", true, false, true},
        {"photo_collage"}, {"photo", true}, {"video", false, false, true}, {"photo", true, false, false, false, true},
        {"photo"},        {"photo", true},
    };
    int number = 0;
    for (const Shot& shot : shots) {
        ++number;
        const QString type = QString::fromLatin1(shot.type);
        const bool moving = type == QLatin1String("video");
        // Both photos and collages use the JPEG; the type is told apart by mediaType alone.
        const QString file = type == QLatin1String("gif") ? gif : moving ? mp4 : jpg;
        // The 6th and 7th captures share their second.
        const int minute = number >= 7 ? number - 1 : number;
        QJsonObject capture{{QStringLiteral("id"), QStringLiteral("demo-mirror-capture-%1").arg(number)},
                            {QStringLiteral("mediaType"), type},
                            {QStringLiteral("url"), file},
                            {QStringLiteral("createdAt"), start.addSecs(minute * 60).toString(Qt::ISODateWithMs)},
                            {QStringLiteral("isOriginal"), shot.original}};
        // The optional members are inserted only when their flag is set. A capture without a
        // thumbnail thus has no thumbnailUrl at all, rather than an empty one.
        if (shot.thumbnail) capture.insert(QStringLiteral("thumbnailUrl"), jpg);
        if (shot.preview) capture.insert(QStringLiteral("previewUrl"), jpg);
        // The animated preview is the same file as the capture itself: the GIF for a GIF, the MP4
        // for a video.
        if (shot.animated) capture.insert(QStringLiteral("animatedPreviewUrl"), type == QLatin1String("gif") ? gif : mp4);
        if (shot.boomerang) capture.insert(QStringLiteral("isBoomerang"), true);
        content.put(QStringLiteral("capture"), accountId, capture, eventId);
    }

    // Guest activity, in the report list the activity routes keep.
    QJsonArray reports;
    // One time serves every entry, so all the activity appears to have been received at the same
    // moment.
    const QString received = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    // Appends one entry per event instead of one entry with a total, so 37 web views make 37
    // entries. A null method leaves the member out, as for views and downloads, which have no
    // channel.
    const auto activity = [&](const char* kind, const char* method, int times) {
        for (int i = 0; i < times; ++i) {
            QJsonObject entry{{QStringLiteral("report"), QStringLiteral("activity")},
                              {QStringLiteral("kind"), QString::fromLatin1(kind)},
                              {QStringLiteral("receivedAt"), received}};
            if (method) entry.insert(QStringLiteral("method"), QString::fromLatin1(method));
            reports.append(entry);
        }
    };
    // These calls add 70 entries: 18 digital shares, 4 web shares, 37 views and 11 downloads.
    activity("digital_share", "email", 6);
    activity("digital_share", "sms", 2);
    activity("digital_share", "qr", 9);
    activity("digital_share", "airdrop", 1);
    activity("web_share", nullptr, 4);
    activity("web_view", nullptr, 37);
    activity("download", nullptr, 11);
    // A print is one entry with its number of copies, unlike the activity above: three entries
    // stand for 6 copies.
    for (const int copies : {2, 1, 3})
        reports.append(QJsonObject{{QStringLiteral("report"), QStringLiteral("print")},
                                   {QStringLiteral("count"), copies},
                                   {QStringLiteral("receivedAt"), received}});
    // The whole list is saved as one setting. Its key is made of "reports/", the account id, a
    // slash and the event id, so account and event both have to match for the list to be found.
    context.store.setSetting(QStringLiteral("reports/") + accountId + QLatin1Char('/') + eventId,
                             QString::fromUtf8(QJsonDocument(reports).toJson(QJsonDocument::Compact)));
}

// The background colour is fixed to transparent because these layouts lie over the capture.
// Without a background the backgroundImageUrl member is left out entirely, which is what the
// boomerang layouts ask for.
QJsonObject modeLayout(int width, int height, const std::optional<QString>& background, const QJsonArray& elements) {
    QJsonObject layout{{QStringLiteral("backgroundColor"), QStringLiteral("transparent")},
                       {QStringLiteral("width"), width},
                       {QStringLiteral("height"), height},
                       {QStringLiteral("elements"), elements}};
    if (background) layout.insert(QStringLiteral("backgroundImageUrl"), *background);
    return layout;
}

// An image element that starts at 0,0 and covers the whole layout, so width and height must be
// those passed to modeLayout. It is locked, unlike the photo slots and texts.
QJsonObject frameImage(const QString& id, int width, int height, const QString& src) {
    return {{QStringLiteral("id"), id}, {QStringLiteral("kind"), QStringLiteral("image")},
            {QStringLiteral("x"), 0}, {QStringLiteral("y"), 0}, {QStringLiteral("w"), width}, {QStringLiteral("h"), height},
            {QStringLiteral("rotation"), 0}, {QStringLiteral("opacity"), 100}, {QStringLiteral("locked"), true},
            {QStringLiteral("src"), src}, {QStringLiteral("fit"), QStringLiteral("fill")}};
}

// The overlays of the moving modes: the overlay frame the demo events name
// for GIFs, boomerangs and videos (the demo frame and the event's name), and
// a template whose GIF, boomerang and video layouts are overlays, the video
// ones over the demo overlay movie. Seeded once per data folder.
void seedModeOverlays(ServiceContext& context, ContentStore& content, const QString& accountId) {
    // Kept apart from seededKey, so a data folder that already has the other demo content still
    // gets the overlays once.
    static const QString key = QStringLiteral("overlay-demo-seeded");
    if (context.store.setting(key)) return;
    const QHash<QString, QString> media = DemoMedia::addresses(context, accountId);
    const QString frame = media.value(QStringLiteral("png"));
    const QString movie = media.value(QString::fromLatin1(DemoMedia::overlayMovieKey));
    // One title object is used in all the layouts that have a title. Its box spans 140 to 940,
    // which is centred on a width of 1080, and it ends at 1020, inside even the lowest layouts,
    // which are 1080 high.
    const QJsonObject title = text(QStringLiteral("ov-title"), 140, 900, 800, 120, QStringLiteral("{event name}"),
                                   QStringLiteral("Lato"), 64, QStringLiteral("#FFFFFF"));

    // The demo events refer to this template, so its id must not change without them.
    QJsonObject frameTemplate = templ(QStringLiteral("tpl_ov_gif_51d0"), QStringLiteral("Demo overlay frame"),
                                      QStringLiteral("Overlay"), 1080, 1080, QStringLiteral("transparent"),
                                      QJsonArray{title});
    // templ has no parameters for a background image or an overlay type, so they are added to the
    // finished object.
    frameTemplate.insert(QStringLiteral("backgroundImageUrl"), frame);
    frameTemplate.insert(QStringLiteral("overlayType"), QStringLiteral("gif"));
    content.put(QStringLiteral("template"), accountId, frameTemplate);

    // The template's own canvas holds a single photo slot. The layouts for moving captures are
    // added beside it as separate members, each with its own size and elements.
    QJsonObject modes = templ(QStringLiteral("tpl_demo_mode_overlays"), QStringLiteral("Demo mode overlays"),
                              QStringLiteral("Party"), 1200, 1800, QStringLiteral("#FFFFFF"),
                              {photoSlot(QStringLiteral("mo-1"), 100, 100, 1000, 1200, 0)});
    modes.insert(QStringLiteral("gifLandscapeLayout"), modeLayout(1080, 1080, frame, {title}));
    modes.insert(QStringLiteral("gifPortraitLayout"), modeLayout(1080, 1350, frame, {title}));
    // The boomerang layouts carry the frame as an image element, while the GIF layouts use it as
    // their background. The demo content thus has an example of both ways.
    modes.insert(QStringLiteral("boomerangPortraitLayout"),
                 modeLayout(1080, 1920, std::nullopt, {frameImage(QStringLiteral("mo-b1"), 1080, 1920, frame)}));
    modes.insert(QStringLiteral("boomerangLandscapeLayout"),
                 modeLayout(1920, 1080, std::nullopt, {frameImage(QStringLiteral("mo-b2"), 1920, 1080, frame)}));
    // The overlay movie goes into the same backgroundImageUrl member that holds a still picture in
    // the GIF layouts.
    modes.insert(QStringLiteral("videoLandscapeLayout"), modeLayout(1920, 1080, movie, {title}));
    modes.insert(QStringLiteral("videoPortraitLayout"), modeLayout(1080, 1920, movie, {title}));
    content.put(QStringLiteral("template"), accountId, modes);
    // Set after both templates are stored, so a run that stops halfway is repeated on the next
    // start.
    context.store.setSetting(key, QStringLiteral("yes"));
}

// Adds no routes and uses only the context. The order matters: stored addresses are first moved to
// the present origin, with or without a demo account; then come the overlays, which check their
// own key; the remaining content follows last.
const RouteFamily contentDemo([](Router&, ServiceContext& context) {
    // Hosted-file addresses in the documents follow the service's origin.
    static const QString originKey = QStringLiteral("content-origin");
    const std::optional<QString> previous = context.store.setting(originKey);
    // The "/media/" part limits the change to addresses of hosted files. On the first start no
    // origin is stored, so there is nothing to replace.
    if (previous && *previous != context.origin)
        ContentStore::of(context).replacePrefix(*previous + QStringLiteral("/media/"), context.origin + QStringLiteral("/media/"));
    // Saved only after the replacement, because the old value is needed to find the old addresses.
    context.store.setSetting(originKey, context.origin);

    const std::optional<Store::Account> demo = context.store.accountByEmail(Demo::email);
    // Returns without setting any seeded key, so the content is still added on a later start once
    // the account exists.
    if (!demo) return;
    ContentStore& content = ContentStore::of(context);
    // Has to come before the test of seededKey, which would otherwise keep the overlays out of a
    // folder seeded earlier.
    seedModeOverlays(context, content, demo->id);
    if (context.store.setting(seededKey)) return;
    // Packs show the service's own logo; the account's captures get a picture
    // of the account's own, which goes when the account goes.
    const QString logo = Branding::current(context.store).value(QStringLiteral("imageUrl")).toString();
    const QString photo = context.mediaUrl(MediaFiles::add(context, readFile(QStringLiteral(":/demo-photos/1.jpg")),
                                                           QStringLiteral("jpg"), QStringLiteral("image/jpeg"), demo->id));
    // A library that already has templates is left alone, and the packs are then skipped too.
    // Branding without an image, such as the default document, gives an empty logo, and the packs
    // show the demo photo instead.
    if (content.count(QStringLiteral("library-template"), {}) == 0)
        seedLibrary(content, logo.isEmpty() ? photo : logo, DemoMedia::addresses(context, demo->id));
    seedAccount(context, content, demo->id, photo);
    seedMirrorCaptures(context, content, demo->id);
    // Comes last, so the content counts as seeded only when every step above has run.
    context.store.setSetting(seededKey, QStringLiteral("yes"));
});

}  // namespace
