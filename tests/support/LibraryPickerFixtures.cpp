#include "LibraryPickerFixtures.h"

#include "TestClips.h"
#include "ViewFixtures.h"

#include "Content/LibraryEntries.h"
#include "Content/LibraryPickerSheetModel.h"
#include "Content/OverlayManagerRowModel.h"
#include "Content/PhotoLayoutManagerRowModel.h"
#include "Core/UserDefaults.h"
#include "Model/LibraryDesign.h"
#include "Model/LibraryLayoutText.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <tuple>

#include <memory>
#include <stdexcept>

namespace {

// The models a fixture shows, and the service origin put back when it goes.
class PickerFixtureHolder : public QObject {
public:
    explicit PickerFixtureHolder(const QString& origin)
        : m_previous(UserDefaults::standard().string(QStringLiteral("serviceOrigin"))) {
        UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), origin);
    }
    ~PickerFixtureHolder() override {
        qDeleteAll(children());
        if (m_previous)
            UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), *m_previous);
        else
            UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
    }

private:
    std::optional<QString> m_previous;
};

QByteArray pickerPng(const QImage& image, const char* format = "PNG") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage pickerPhoto(QColor from, QColor to) {
    QImage image(1200, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1200, 900);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    return image;
}

// A see-through frame: a coloured border and a caption band, clear inside.
QImage pickerFrame(int w, int h, QColor color) {
    QImage frame(w, h, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    const int edge = std::min(w, h) / 18;
    painter.setPen(QPen(color, edge));
    painter.drawRect(frame.rect().adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2));
    painter.fillRect(QRect(edge, h - edge * 4, w - 2 * edge, edge * 2), QColor(color.red(), color.green(), color.blue(), 170));
    return frame;
}

// Serves the demo photos and makes the server the origin.
QString servePickerPhotos(ViewFixture& f) {
    if (!f.clips) f.clips = std::make_unique<ClipServer>();
    const QColor tints[][2] = {{QColor(0xE8, 0x9F, 0x71), QColor(0x3D, 0x5A, 0x80)},
                               {QColor(0x2E, 0xC4, 0xB6), QColor(0x01, 0x16, 0x27)},
                               {QColor(0xF4, 0xD3, 0x5E), QColor(0xEE, 0x96, 0x4B)},
                               {QColor(0x9B, 0x5D, 0xE5), QColor(0x33, 0x1E, 0x36)}};
    for (int i = 0; i < 4; ++i)
        f.clips->add(QStringLiteral("demo-photos/%1.jpg").arg(i + 1), pickerPng(pickerPhoto(tints[i][0], tints[i][1]), "JPEG"),
                     "image/jpeg");
    QString origin = f.clips->url(QString());
    origin.chop(1);
    return origin;
}

// Serves the demo photos and three frames, and makes the server the origin.
PickerFixtureHolder& pickerServer(ViewFixture& f) {
    const QString origin = servePickerPhotos(f);
    f.clips->add(QStringLiteral("gold-portrait.png"), pickerPng(pickerFrame(1080, 1920, QColor(0xD4, 0xAF, 0x37))), "image/png");
    f.clips->add(QStringLiteral("gold-landscape.png"), pickerPng(pickerFrame(1920, 1080, QColor(0xD4, 0xAF, 0x37))), "image/png");
    f.clips->add(QStringLiteral("gold-square.png"), pickerPng(pickerFrame(1080, 1080, QColor(0xD4, 0xAF, 0x37))), "image/png");
    f.clips->add(QStringLiteral("party.png"), pickerPng(pickerFrame(1080, 1920, QColor(0xE6, 0x39, 0x46))), "image/png");
    f.clips->add(QStringLiteral("poster.jpg"), pickerPng(pickerPhoto(QColor(0x26, 0x46, 0x53), QColor(0xE7, 0x6F, 0x51)), "JPEG"),
                 "image/jpeg");
    auto holder = std::make_unique<PickerFixtureHolder>(origin);
    PickerFixtureHolder& ref = *holder;
    f.screenModel = std::move(holder);
    return ref;
}

QJsonObject pickerVariantJson(const QString& id, const QString& label, int w, int h, const QString& image,
                              int photos = 0, const QJsonArray& elements = {}) {
    QJsonObject v{{"id", id}, {"label", label}, {"width", w}, {"height", h}, {"elements", elements}};
    if (!image.isEmpty()) {
        v.insert("backgroundImageUrl", image);
        v.insert("backgroundColor", "transparent");
    }
    if (photos > 0) v.insert("photos", photos);
    return v;
}

QJsonObject pickerSlot(double x, double y, double w, double h, int index) {
    return {{"id", QStringLiteral("s%1").arg(index)}, {"kind", "photoSlot"}, {"x", x}, {"y", y}, {"w", w}, {"h", h},
            {"slotIndex", index}};
}

QList<LibraryPickerEntry> overlayLibrary(ClipServer& clips) {
    const QJsonArray designs = {
        QJsonObject{{"name", "Gold Frame"},
                    {"category", "Wedding"},
                    {"variants", QJsonArray{pickerVariantJson("gold_p", "Portrait", 1080, 1920, clips.url("gold-portrait.png")),
                                            pickerVariantJson("gold_l", "Landscape", 1920, 1080, clips.url("gold-landscape.png")),
                                            pickerVariantJson("gold_s", "Square", 1080, 1080, clips.url("gold-square.png"))}}},
        QJsonObject{{"name", "Party Border"},
                    {"category", "Party"},
                    {"variants", QJsonArray{pickerVariantJson("party_p", "Portrait", 1080, 1920, clips.url("party.png"))}}},
        QJsonObject{{"name", "Square Gold"},
                    {"category", "Wedding"},
                    {"variants", QJsonArray{pickerVariantJson("sq", "Square", 1080, 1080, clips.url("gold-square.png"))}}},
        QJsonObject{{"name", "Plain (no variants yet)"}, {"category", "Party"}, {"variants", QJsonArray{}}},
    };
    QList<LibraryPickerEntry> entries;
    for (const QJsonValue& d : designs) entries.append(LibraryEntries::overlay(LibraryDesign::fromJson(d.toObject())));
    return entries;
}

RemoteTemplate pickerOwnFrame(ClipServer& clips, const QString& id, const QString& name) {
    RemoteTemplate t;
    t.id = id;
    t.name = name;
    t.width = 1080;
    t.height = 1920;
    t.overlayType = QStringLiteral("gif");
    t.backgroundColor = QStringLiteral("transparent");
    t.backgroundImageUrl = clips.url("party.png");
    return t;
}

RemoteTemplate pickerLayout(const QString& id, const QString& name, qint64 w, qint64 h, int slotCount, const char* color) {
    RemoteTemplate t;
    t.id = id;
    t.name = name;
    t.width = w;
    t.height = h;
    t.backgroundColor = QString::fromLatin1(color);
    const bool strip = LibraryLayoutText::matchesStrip(name);
    const int columns = strip ? 2 : 1;
    const double columnWidth = double(w) / columns;
    for (int c = 0; c < columns; ++c)
        for (int i = 0; i < slotCount; ++i) {
            RemoteTemplateElement slot;
            slot.id = QStringLiteral("s%1%2").arg(c).arg(i);
            slot.kind = QStringLiteral("photoSlot");
            slot.x = c * columnWidth + columnWidth * 0.08;
            slot.y = h * 0.06 + i * (h * 0.8 / slotCount);
            slot.w = columnWidth * 0.84;
            slot.h = h * 0.8 / slotCount - h * 0.03;
            slot.slotIndex = i;
            t.elements.append(slot);
        }
    return t;
}

QList<LibraryPickerEntry> layoutLibrary() {
    const auto slotList = [](int n, int w, int h) {
        QJsonArray list;
        for (int i = 0; i < n; ++i) list.append(pickerSlot(w * 0.08, h * 0.06 + i * (h * 0.8 / n), w * 0.84, h * 0.8 / n - h * 0.03, i));
        return list;
    };
    const QJsonArray designs = {
        QJsonObject{{"name", "Basic"},
                    {"category", "Classic"},
                    {"variants", QJsonArray{pickerVariantJson("basic_46", "4x6", 1200, 1800, {}, 1, slotList(1, 1200, 1800)),
                                            pickerVariantJson("basic_sq", "Square", 1500, 1500, {}, 1, slotList(1, 1500, 1500))}}},
        QJsonObject{{"name", "Classic 2x6"},
                    {"category", "Classic"},
                    {"variants", QJsonArray{pickerVariantJson("classic_26", "Classic 2x6", 1200, 1800, {}, 3, slotList(3, 600, 1800))}}},
        QJsonObject{{"name", "Grid of four"},
                    {"category", "Modern"},
                    {"variants", QJsonArray{pickerVariantJson("grid_sq", "Square", 1800, 1800, {}, 4, slotList(4, 1800, 1800))}}},
    };
    QList<LibraryPickerEntry> entries;
    for (const QJsonValue& d : designs) entries.append(LibraryEntries::layout(LibraryDesign::fromJson(d.toObject())));
    return entries;
}

LibraryPickerSheetModel::Loader readyPickerLoader(QList<LibraryPickerEntry> entries, QStringList categories) {
    return [entries, categories]() -> QCoro::Task<LibraryPickerLibrary> { co_return LibraryPickerLibrary{entries, categories}; };
}

void showPicker(ViewFixture& f, PickerFixtureHolder& holder, LibraryPickerSheetModel::Setup setup, int openRow = -1,
                int variantIndex = -1) {
    auto* sheet = new LibraryPickerSheetModel(std::move(setup), &holder);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(sheet));
    f.properties.insert(QStringLiteral("openRow"), openRow);
    f.properties.insert(QStringLiteral("variantIndex"), variantIndex);
}

OverlayManagerRowModel::Setup overlayRowSetup(ClipServer& clips) {
    OverlayManagerRowModel::Setup setup;
    setup.type = QStringLiteral("gif");
    setup.hint = QStringLiteral("A transparent overlay drawn over the whole capture, 1080\u00D71920 px to match the output size.");
    const QList<RemoteTemplate> own = {pickerOwnFrame(clips, "own-1", "Party <b>frame</b>")};
    setup.fetchOverlayFrames = [own](QString) -> QCoro::Task<QList<RemoteTemplate>> { co_return own; };
    setup.upload = [](UploadBody, QString, std::optional<QString>) -> QCoro::Task<QString> {
        throw std::runtime_error("no uploads in a picture");
    };
    return setup;
}

void showOverlayRow(ViewFixture& f, PickerFixtureHolder& holder, OverlayManagerRowModel::Setup setup) {
    auto* row = new OverlayManagerRowModel(std::move(setup), &holder);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(row));
}

void showLayoutRow(ViewFixture& f, PickerFixtureHolder& holder, QList<RemoteTemplate> assigned) {
    PhotoLayoutManagerRowModel::Actions actions;
    actions.onRemove = [](const RemoteTemplate&) {};
    actions.onPickOwn = [](const RemoteTemplate&) {};
    actions.onEdit = [](const RemoteTemplate&) {};
    actions.onCreateNew = [] {};
    auto* row = new PhotoLayoutManagerRowModel(std::move(actions), &holder);
    row->setLists(assigned, assigned, false);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(row));
}

}  // namespace

namespace LibraryPickerFixtures {

bool pickerOverlays(ViewFixture& f) {
    PickerFixtureHolder& holder = pickerServer(f);
    LibraryPickerSheetModel::Setup setup;
    setup.kind = LibraryPickerKind::overlay;
    setup.own = {LibraryEntries::ownOverlay(pickerOwnFrame(*f.clips, "own-1", "My party frame"))};
    setup.loadLibrary = readyPickerLoader(overlayLibrary(*f.clips), {QStringLiteral("Wedding"), QStringLiteral("Party")});
    setup.preferred = QSize(1080, 1920);
    showPicker(f, holder, std::move(setup));
    return true;
}

bool pickerOverlayDetail(ViewFixture& f) {
    PickerFixtureHolder& holder = pickerServer(f);
    LibraryPickerSheetModel::Setup setup;
    setup.kind = LibraryPickerKind::overlay;
    setup.loadLibrary = readyPickerLoader(overlayLibrary(*f.clips), {QStringLiteral("Wedding"), QStringLiteral("Party")});
    setup.preferred = QSize(1080, 1920);
    // "Gold Frame" on its square variant: the booth needs another size.
    showPicker(f, holder, std::move(setup), 0, 2);
    return true;
}

bool pickerLayouts(ViewFixture& f) {
    PickerFixtureHolder& holder = pickerServer(f);
    LibraryPickerSheetModel::Setup setup;
    setup.kind = LibraryPickerKind::layout;
    setup.own = LibraryEntries::ownLayouts({pickerLayout("o1", "Summer — 4x6", 1200, 1800, 2, "#F4EDE4"),
                                            pickerLayout("o2", "Summer — Strip 2x6", 1200, 1800, 3, "#1D3557"),
                                            pickerLayout("o3", "Gala", 1800, 1200, 2, "#E9C46A")},
                                           false);
    setup.loadLibrary = readyPickerLoader(layoutLibrary(), {QStringLiteral("Classic"), QStringLiteral("Modern")});
    showPicker(f, holder, std::move(setup));
    return true;
}

bool pickerAttract(ViewFixture& f) {
    PickerFixtureHolder& holder = pickerServer(f);
    LibraryPickerSheetModel::Setup setup;
    setup.kind = LibraryPickerKind::attract;
    setup.animated = true;
    QList<LibraryPickerEntry> albums;
    for (int i = 0; i < 5; ++i) {
        LibraryPickerEntry album;
        album.id = QStringLiteral("album%1").arg(i);
        album.title = QStringList{"Sparkle", "Confetti", "Neon night", "Garden", "Fireworks"}.at(i);
        album.subtitle = QStringLiteral("2 sizes");
        album.category = i % 2 ? QStringLiteral("Party") : QStringLiteral("Wedding");
        for (const auto& [label, w, h] : {std::tuple{"Portrait", 1080, 1920}, std::tuple{"Landscape", 1920, 1080}}) {
            LibraryPickerVariant v;
            v.id = album.id + QString::fromLatin1(label);
            v.label = QString::fromLatin1(label);
            v.templateValue.width = w;
            v.templateValue.height = h;
            v.posterImage = QUrl(f.clips->url("poster.jpg"));
            v.animatedUrl = QUrl(f.clips->url("missing.mp4"));
            album.variants.append(v);
        }
        albums.append(album);
    }
    setup.loadLibrary = readyPickerLoader(albums, {QStringLiteral("Wedding"), QStringLiteral("Party")});
    showPicker(f, holder, std::move(setup));
    return true;
}

bool pickerError(ViewFixture& f) {
    PickerFixtureHolder& holder = pickerServer(f);
    LibraryPickerSheetModel::Setup setup;
    setup.kind = LibraryPickerKind::overlay;
    setup.loadLibrary = []() -> QCoro::Task<LibraryPickerLibrary> { throw std::runtime_error("offline"); };
    showPicker(f, holder, std::move(setup));
    return true;
}

bool pillMenuOpen(ViewFixture&) { return true; }

bool overlayRowEmpty(ViewFixture& f) {
    PickerFixtureHolder& holder = pickerServer(f);
    showOverlayRow(f, holder, overlayRowSetup(*f.clips));
    return true;
}

bool overlayRowBlocked(ViewFixture& f) {
    PickerFixtureHolder& holder = pickerServer(f);
    OverlayManagerRowModel::Setup setup = overlayRowSetup(*f.clips);
    setup.type = QStringLiteral("video");
    setup.urlOnly = true;
    setup.blockedNote = QStringLiteral("This 360 booth already has an animated overlay. Remove it first: only one "
                                       "overlay, still or animated, can be on.");
    setup.hint = QStringLiteral("Transparent image composited on top of the output.");
    showOverlayRow(f, holder, std::move(setup));
    return true;
}

bool overlayRowFrame(ViewFixture& f) {
    PickerFixtureHolder& holder = pickerServer(f);
    OverlayManagerRowModel::Setup setup = overlayRowSetup(*f.clips);
    setup.frameId = QStringLiteral("own-1");
    showOverlayRow(f, holder, std::move(setup));
    return true;
}

bool overlayRowStillUrl(ViewFixture& f) {
    PickerFixtureHolder& holder = pickerServer(f);
    OverlayManagerRowModel::Setup setup = overlayRowSetup(*f.clips);
    setup.type = QStringLiteral("video");
    setup.urlOnly = true;
    setup.url = f.clips->url("gold-portrait.png");
    setup.hint = QStringLiteral("Transparent image composited on top of the output.");
    showOverlayRow(f, holder, std::move(setup));
    return true;
}

bool overlayRowAnimatedUrl(ViewFixture& f) {
    PickerFixtureHolder& holder = pickerServer(f);
    OverlayManagerRowModel::Setup setup = overlayRowSetup(*f.clips);
    setup.type = QStringLiteral("video");
    setup.urlOnly = true;
    setup.animated = true;
    f.files = std::make_unique<QTemporaryDir>();
    const QString movie = f.files->filePath(QStringLiteral("overlay.mov"));
    if (!TestClips::makeSeeThroughVideo(movie, QSize(540, 960), 30)) return false;
    if (!f.clips->addFile(movie, "video/quicktime")) return false;
    setup.url = f.clips->url(QStringLiteral("overlay.mov"));
    setup.hint = QStringLiteral("A transparent video drawn over the 360 video, looping. Only one overlay (image or "
                                "animated) can be on.");
    showOverlayRow(f, holder, std::move(setup));
    return true;
}

bool layoutRowEmpty(ViewFixture& f) {
    PickerFixtureHolder& holder = pickerServer(f);
    showLayoutRow(f, holder, {});
    return true;
}

bool layoutRowThree(ViewFixture& f) {
    PickerFixtureHolder& holder = pickerServer(f);
    RemoteTemplate overlay = pickerOwnFrame(*f.clips, "ovl", "An overlay, no card");
    showLayoutRow(f, holder,
                  {pickerLayout("a", "Summer gala 4x6 with a name long enough to wrap twice", 1200, 1800, 2, "#F4EDE4"),
                   pickerLayout("b", "Classic 2x6", 1201, 1800, 3, "#1D3557"), overlay,
                   pickerLayout("c", "Wide <i>party</i>", 1800, 1200, 1, "#E9C46A")});
    return true;
}

void serveDemoPhotos(ViewFixture& f, QObject* owner) {
    const QString origin = servePickerPhotos(f);
    const QString holderName = QStringLiteral("pickerFixtureOrigin");
    if (!owner->findChild<QObject*>(holderName, Qt::FindDirectChildrenOnly)) {
        auto* holder = new PickerFixtureHolder(origin);
        holder->setObjectName(holderName);
        holder->setParent(owner);
    }
}

void serveTemplatePictures(ViewFixture& f, QObject* owner, QList<RemoteTemplate>& templates) {
    serveDemoPhotos(f, owner);
    f.clips->add(QStringLiteral("picture.png"), pickerPng(pickerFrame(600, 600, QColor(0x1D, 0x35, 0x57))), "image/png");
    const QString picture = f.clips->url(QStringLiteral("picture.png"));
    for (RemoteTemplate& t : templates) {
        if (t.backgroundImageUrl) t.backgroundImageUrl = picture;
        for (RemoteTemplateElement& e : t.elements)
            if (e.src) e.src = picture;
    }
}

}  // namespace LibraryPickerFixtures
