/*
 * Draws sample photos, logos and overlays, serves them from the fixture's clip server and
 * describes templates that use them. Each public function calls designServer first, which adds the
 * demo photos and makes that server the service origin, then passes a template, a picture link or
 * both to the view through f.properties. A guard in f.screenModel puts the former origin back, so
 * the origin holds just as long as the fixture keeps it. Elements carry plain positions and sizes
 * in the template's own units.
 */
#include "DesignPictureFixtures.h"

#include "TestClips.h"
#include "ViewFixtures.h"

#include "Core/UserDefaults.h"
#include "Model/RemoteTemplate.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Puts the service origin back when the fixture goes.
class DesignOriginGuard : public QObject {
public:
    // The former origin is read in the initialiser, before the body overwrites it.
    explicit DesignOriginGuard(const QString& origin)
        : m_previous(UserDefaults::standard().string(QStringLiteral("serviceOrigin"))) {
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), origin);
    }
    ~DesignOriginGuard() override {
        // Without a former value the key is removed, not stored empty, so later readers still find
        // it unset.
        if (m_previous)
            UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), *m_previous);
        else
            UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
    }

private:
    std::optional<QString> m_previous;
};

QByteArray designEncoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A stand-in photograph: a gradient with a disc, 1200 × 900.
QImage designPhoto(QColor from, QColor to) {
    QImage image(1200, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1200, 900);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    // A new QImage holds undefined pixels; the gradient covers the whole area, so no separate fill
    // is needed.
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(600, 420), 220, 220);
    return image;
}

// Serves the four demo photos and makes the clip server the service origin.
ClipServer& designServer(ViewFixture& f) {
    // Reuses a server the fixture already has, so links handed out earlier keep working.
    if (!f.clips) f.clips = std::make_unique<ClipServer>();
    const QColor tints[][2] = {{QColor(0xE8, 0x9F, 0x71), QColor(0x3D, 0x5A, 0x80)},
                               {QColor(0x2E, 0xC4, 0xB6), QColor(0x01, 0x16, 0x27)},
                               {QColor(0xF4, 0xD3, 0x5E), QColor(0xEE, 0x96, 0x4B)},
                               {QColor(0x9B, 0x5D, 0xE5), QColor(0x33, 0x1E, 0x36)}};
    // The names run from demo-photos/1.jpg to demo-photos/4.jpg, each with its own pair of tints,
    // so a view that mixes up photos shows it.
    for (int i = 0; i < 4; ++i)
        f.clips->add(QStringLiteral("demo-photos/%1.jpg").arg(i + 1),
                     designEncoded(designPhoto(tints[i][0], tints[i][1]), "JPEG"), "image/jpeg");
    // The link for an empty name is the server's root with its closing slash. The slash is cut, so
    // that joining the origin with "/demo-photos/1.jpg" gives no double one.
    QString origin = f.clips->url(QString());
    origin.chop(1);
    // These fixtures have no model of their own, so the slot that owns one holds the guard.
    // Putting something else there would restore the origin at once.
    f.screenModel = std::make_unique<DesignOriginGuard>(origin);
    return *f.clips;
}

RemoteTemplateElement designElement(const char* kind, double x, double y, double w, double h) {
    RemoteTemplateElement element;
    // The id is the kind followed by the position: a photo slot at 60, 860 becomes
    // "photoSlot60860". Two elements of one kind at the same place would share an id.
    element.id = QString::fromLatin1(kind) + QString::number(x) + QString::number(y);
    element.kind = QString::fromLatin1(kind);
    element.x = x;
    element.y = y;
    element.w = w;
    element.h = h;
    return element;
}

RemoteTemplate designKinds(ClipServer& clips, bool pack) {
    QImage logo(400, 200, QImage::Format_ARGB32);
    logo.fill(QColor(0x1D, 0x35, 0x57));
    {
        // The inner block ends the painter before the logo is encoded below.
        QPainter painter(&logo);
        painter.setBrush(QColor(0xE6, 0x39, 0x46));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(200, 100), 80, 80);
    }
    clips.add(QStringLiteral("logo.png"), designEncoded(logo, "PNG"), "image/png");

    RemoteTemplate design;
    design.id = QStringLiteral("kinds");
    design.name = QStringLiteral("Every kind");
    design.width = 1200;
    design.height = 1800;
    design.backgroundColor = QStringLiteral("#F4EDE4");
    RemoteTemplateElement first = designElement("photoSlot", 60, 60, 1080, 760);
    // Just this slot names an index; the other slots keep the default one.
    first.slotIndex = 1;
    RemoteTemplateElement second = designElement("photoSlot", 60, 860, 520, 520);
    RemoteTemplateElement third = designElement("photoSlot", 620, 860, 520, 520);
    // The second slot's box is square, 520 by 520, so its circle is a true one. The third gets its
    // turn, fading and rounded corners together, which shows how they combine.
    if (pack) {
        second.shape = QStringLiteral("circle");
        third.rotation = 15;
        third.opacity = 50;
        third.radius = 40;
    }
    // A very small slot, for whatever the view draws inside one. Its right edge, 1080 + 60 = 1140,
    // lines up with that of the first slot, 60 + 1080.
    RemoteTemplateElement tiny = designElement("photoSlot", 1080, 1420, 60, 60);
    RemoteTemplateElement title = designElement("text", 60, 1420, 700, 160);
    title.text = QStringLiteral("Summer Gala");
    title.color = QStringLiteral("#1D3557");
    title.align = QStringLiteral("left");
    title.fontWeight = 700;
    RemoteTemplateElement qr = designElement("qr", 820, 1420, 220, 220);
    RemoteTemplateElement image = designElement("image", 60, 1600, 400, 180);
    image.src = clips.url(QStringLiteral("logo.png"));
    // The capital letter makes this kind differ from "text" above, and the element has no text of
    // its own, so it shows what a view does with a kind that doesn't match exactly.
    RemoteTemplateElement other = designElement("Text", 500, 1620, 260, 140);
    design.elements = {first, second, third, tiny, title, qr, image, other};
    return design;
}

}  // namespace

namespace DesignPictureFixtures {

bool templateIconKinds(ViewFixture& f) {
    ClipServer& clips = designServer(f);
    f.properties.insert(QStringLiteral("templateValue"), QVariant::fromValue(designKinds(clips, false)));
    return true;
}

bool packPhotoKinds(ViewFixture& f) {
    ClipServer& clips = designServer(f);
    f.properties.insert(QStringLiteral("templateValue"), QVariant::fromValue(designKinds(clips, true)));
    return true;
}

bool libraryThumbStrip(ViewFixture& f) {
    designServer(f);
    RemoteTemplate strip;
    strip.id = QStringLiteral("strip");
    strip.name = QStringLiteral("Classic 2x6");
    // One unit wider than the 1200 that the two 600-wide columns below take up.
    strip.width = 1201;
    strip.height = 1800;
    strip.backgroundColor = QStringLiteral("#1D3557");
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 3; ++row) {
            // Columns start at x 40 and 640, rows at y 40, 560 and 1080. The last row ends at 1080
            // + 480 = 1560, clear of the caption at 1600.
            RemoteTemplateElement slot = designElement("photoSlot", 40 + column * 600, 40 + row * 520, 520, 480);
            // The left column gets indexes 0, 1, 2 and the right one 1, 2, 3. The strips therefore
            // differ in their photos as well as their captions, and showing the wrong one is
            // noticeable.
            slot.slotIndex = row + column;
            strip.elements.append(slot);
        }
        RemoteTemplateElement caption = designElement("text", 40 + column * 600, 1600, 520, 160);
        caption.text = column == 0 ? QStringLiteral("Left strip") : QStringLiteral("Right strip");
        caption.color = QStringLiteral("#FFFFFF");
        caption.fontSize = 70;
        strip.elements.append(caption);
    }
    f.properties.insert(QStringLiteral("templateValue"), QVariant::fromValue(strip));
    f.properties.insert(QStringLiteral("strip"), true);
    return true;
}

bool libraryThumbOverPhoto(ViewFixture& f) {
    ClipServer& clips = designServer(f);
    // A gold frame with a clear middle, as overlay designs come.
    QImage frame(1080, 1920, QImage::Format_ARGB32);
    // Clears the undefined pixels of the new image; otherwise the middle would not be see-through.
    frame.fill(Qt::transparent);
    {
        QPainter painter(&frame);
        painter.setPen(QPen(QColor(0xD4, 0xAF, 0x37), 60));
        // The line is 60 wide and centred on the rectangle, so an inset of 30 puts its outer edge
        // at the picture's border.
        painter.drawRect(frame.rect().adjusted(30, 30, -30, -30));
    }
    clips.add(QStringLiteral("frame.png"), designEncoded(frame, "PNG"), "image/png");
    RemoteTemplate overlay;
    overlay.id = QStringLiteral("overlay");
    overlay.name = QStringLiteral("Gold frame");
    overlay.width = 1080;
    overlay.height = 1920;
    // The clear background lets the photo show through both the template and the frame's open
    // middle.
    overlay.backgroundColor = QStringLiteral("transparent");
    overlay.backgroundImageUrl = clips.url(QStringLiteral("frame.png"));
    RemoteTemplateElement caption = designElement("text", 90, 1640, 900, 200);
    caption.text = QStringLiteral("Party!");
    caption.color = QStringLiteral("#FFFFFF");
    caption.fontSize = 120;
    overlay.elements = {caption};
    f.properties.insert(QStringLiteral("templateValue"), QVariant::fromValue(overlay));
    f.properties.insert(QStringLiteral("overPhoto"), true);
    return true;
}

bool libraryThumbPoster(ViewFixture& f) {
    ClipServer& clips = designServer(f);
    clips.add(QStringLiteral("poster.jpg"),
              designEncoded(designPhoto(QColor(0x26, 0x46, 0x53), QColor(0xE7, 0x6F, 0x51)), "JPEG"), "image/jpeg");
    RemoteTemplate screen;
    screen.id = QStringLiteral("attract");
    // The page is 16:9 and the poster 1200 by 900, so 4:3: the poster can't fill the page without
    // being cropped or stretched. The template has no elements, which leaves the poster as the
    // picture to see.
    screen.width = 1920;
    screen.height = 1080;
    screen.backgroundColor = QStringLiteral("#000000");
    f.properties.insert(QStringLiteral("templateValue"), QVariant::fromValue(screen));
    f.properties.insert(QStringLiteral("overPhoto"), true);
    f.properties.insert(QStringLiteral("posterImage"), QUrl(clips.url(QStringLiteral("poster.jpg"))));
    return true;
}

bool shapedOverlayPreview(ViewFixture& f) {
    ClipServer& clips = designServer(f);
    QImage frame(1080, 1920, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xE6, 0x39, 0x46), 80));
        // Half of the 80-wide line is 40, hence the inset, as with the gold frame.
        painter.drawRoundedRect(QRectF(frame.rect()).adjusted(40, 40, -40, -40), 80, 80);
        // A solid band along the bottom: 1560 + 360 = 1920, the full height.
        painter.fillRect(QRect(0, 1560, 1080, 360), QColor(0xE6, 0x39, 0x46));
    }
    clips.add(QStringLiteral("overlay.png"), designEncoded(frame, "PNG"), "image/png");
    f.properties.insert(QStringLiteral("url"), QUrl(clips.url(QStringLiteral("overlay.png"))));
    return true;
}

bool animatedOverlayPreview(ViewFixture& f) {
    ClipServer& clips = designServer(f);
    // The fixture keeps the folder, since the movie would be deleted together with it.
    f.files = std::make_unique<QTemporaryDir>();
    const QString movie = f.files->filePath(QStringLiteral("overlay.mov"));
    // The movie has to be encoded and then accepted by the server; if either step fails the result
    // is false, which the other fixtures here don't return.
    if (!TestClips::makeSeeThroughVideo(movie, QSize(540, 960), 30)) return false;
    if (!clips.addFile(movie, "video/quicktime")) return false;
    f.properties.insert(QStringLiteral("url"), QUrl(clips.url(QStringLiteral("overlay.mov"))));
    return true;
}

}  // namespace DesignPictureFixtures
