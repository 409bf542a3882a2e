#include "TemplateLibraryFixtures.h"

#include "TestClips.h"
#include "ViewFixtures.h"

#include "Content/TemplateLibraryBrowserViewModel.h"
#include "Content/TemplatePackDetailViewModel.h"
#include "Model/BoothEvent.h"
#include "Service/EventStore.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace TemplateLibraryFixtures {

namespace {

RemoteTemplate design(const char* id, const QString& name, std::optional<QString> category, qint64 width,
                      qint64 height, int photos) {
    RemoteTemplate templ;
    templ.id = QLatin1String(id);
    templ.name = name;
    templ.category = std::move(category);
    templ.width = width;
    templ.height = height;
    templ.backgroundColor = QStringLiteral("#FFF4E6");
    const double gap = width * 0.06;
    const double h = (height - gap * (photos + 2)) / std::max(photos, 1);
    for (int i = 0; i < photos; ++i)
        templ.elements.append(RemoteTemplateElement::newPhotoSlot(gap, gap + i * (h + gap), width - 2 * gap, h, i));
    return templ;
}

RemoteTemplatePack packSummary(const char* id, const QString& name, std::optional<QString> category, qint64 count,
                               std::optional<QString> cover) {
    RemoteTemplatePack pack;
    pack.id = QLatin1String(id);
    pack.name = name;
    pack.category = std::move(category);
    pack.templateCount = count;
    pack.coverImageUrl = std::move(cover);
    return pack;
}

QByteArray picture(QSize size, QColor from, QColor to) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

ClipServer& server(ViewFixture& f) {
    if (!f.clips) f.clips = std::make_unique<ClipServer>();
    return *f.clips;
}

}  // namespace

bool library(ViewFixture& f, Library state) {
    ClipServer& clips = server(f);
    clips.add(QStringLiteral("cover.jpg"), picture({400, 400}, QColor(0xE8, 0x9F, 0x71), QColor(0x3D, 0x5A, 0x80)),
              "image/jpeg");
    auto model = std::make_unique<TemplateLibraryBrowserViewModel>();
    model->setLists(
        {packSummary("p1", QStringLiteral("Garden Party"), QStringLiteral("Wedding"), 2, clips.url(QStringLiteral("cover.jpg"))),
         packSummary("p2", QStringLiteral("Office Launch <b>bold</b>"), QStringLiteral("Corporate"), 1, std::nullopt),
         packSummary("p3", QStringLiteral("Neon Sampler"), std::nullopt, 0, QStringLiteral("file:///etc/passwd"))},
        {design("t1", QStringLiteral("Classic Strip"), QStringLiteral("Wedding"), 600, 1800, 3),
         design("t2", QStringLiteral("Postcard"), QStringLiteral("Party"), 1800, 1200, 1),
         design("t3", QStringLiteral("Blank"), std::nullopt, 1200, 1800, 0),
         design("t4", QStringLiteral("Two Up"), QStringLiteral("Corporate"), 1200, 1800, 2)});
    if (state == Library::menu) {
        model->toggleCategory(QStringLiteral("Wedding"));
        model->toggleCategory(QStringLiteral("Corporate"));
        model->setCategoryMenuOpen(true);
    } else {
        model->preview(QStringLiteral("t1"));
        model->setLoadError(QStringLiteral("The booth service could not be reached. Check the connection."));
    }
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
    f.screenModel = std::move(model);
    return true;
}

bool pack(ViewFixture& f, Pack tab) {
    ClipServer& clips = server(f);
    f.files = std::make_unique<QTemporaryDir>();
    if (tab == Pack::attract || tab == Pack::overlays) {
        for (const auto& [name, size] : {std::pair{QStringLiteral("tall.mp4"), QSize(360, 640)},
                                         std::pair{QStringLiteral("wide.mp4"), QSize(640, 360)}}) {
            const QString path = f.files->filePath(name);
            if (!TestClips::makeVideo(path, {.seconds = 1, .size = size, .framesPerSecond = 10})) return false;
            clips.addFile(path, "video/mp4");
        }
    }
    clips.add(QStringLiteral("tall.jpg"), picture({360, 640}, QColor(0x2E, 0xC4, 0xB6), QColor(0x01, 0x16, 0x27)), "image/jpeg");
    clips.add(QStringLiteral("wide.jpg"), picture({640, 360}, QColor(0xF4, 0xD3, 0x5E), QColor(0xEE, 0x96, 0x4B)), "image/jpeg");
    clips.add(QStringLiteral("button.jpg"), picture({128, 128}, QColor(0x9B, 0x5D, 0xE5), QColor(0x33, 0x1E, 0x36)), "image/jpeg");

    RemoteTemplatePackDetail detail;
    detail.id = QStringLiteral("pack_garden_party");
    detail.name = QStringLiteral("Garden Party");
    detail.category = QStringLiteral("Wedding");
    detail.templates = {design("t1", QStringLiteral("Classic Strip"), QStringLiteral("Wedding"), 600, 1800, 3),
                        design("t2", QStringLiteral("Postcard"), QStringLiteral("Wedding"), 1800, 1200, 1),
                        design("t3", QStringLiteral("Story"), QStringLiteral("Wedding"), 1080, 1920, 2),
                        design("t4", QStringLiteral("Zero high"), QStringLiteral("Wedding"), 600, 0, 0)};
    const QString tall = clips.url(QStringLiteral("tall.mp4"));
    const QString wide = clips.url(QStringLiteral("wide.mp4"));
    detail.attractScreenVideos = {
        {QStringLiteral("a1"), QStringLiteral("Glow welcome"), QStringLiteral("landscape"), true, wide, QStringLiteral("Welcome"), std::nullopt},
        {QStringLiteral("a2"), QStringLiteral("Confetti tall"), QStringLiteral("portrait"), true, tall, QStringLiteral("Strike a pose"), QStringLiteral("fade")},
        {QStringLiteral("a3"), QStringLiteral("Plain tall"), QStringLiteral("portrait"), false, tall, std::nullopt, std::nullopt},
        {QStringLiteral("a4"), QStringLiteral("Capital P"), QStringLiteral("Portrait"), false, tall, std::nullopt, std::nullopt}};
    detail.startScreenImages = {{QStringLiteral("s1"), QStringLiteral("portrait"), clips.url(QStringLiteral("tall.jpg"))},
                                {QStringLiteral("s2"), QStringLiteral("landscape"), clips.url(QStringLiteral("wide.jpg"))},
                                {QStringLiteral("s3"), QStringLiteral("square"), QStringLiteral("not a url")}};
    detail.captureButtons = {{QStringLiteral("b1"), QStringLiteral("photo"), clips.url(QStringLiteral("button.jpg"))},
                             {QStringLiteral("b2"), QStringLiteral("gif"), clips.url(QStringLiteral("button.jpg"))},
                             {QStringLiteral("b3"), QStringLiteral("BOOMERANG"), clips.url(QStringLiteral("button.jpg"))}};
    if (tab != Pack::overlays)
        detail.overlayVideos = {{QStringLiteral("o1"), QStringLiteral("portrait"), tall},
                                {QStringLiteral("o2"), QStringLiteral("landscape"), wide}};

    auto model = std::make_unique<TemplatePackDetailViewModel>();
    model->setPackID(detail.id);
    model->applyLoaded(detail);
    switch (tab) {
    case Pack::photos: model->setUsingTemplateID(QStringLiteral("t2")); break;
    case Pack::attract: model->setTab(TemplatePackDetailViewModel::Tab::attractScreen); break;
    case Pack::start: model->setTab(TemplatePackDetailViewModel::Tab::startScreen); break;
    case Pack::overlays: model->setTab(TemplatePackDetailViewModel::Tab::overlays); break;
    }
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
    f.screenModel = std::move(model);
    return true;
}

bool sheet(ViewFixture& f, Sheet state) {
    auto store = std::make_unique<EventStore>();
    QList<BoothEvent> events;
    if (state != Sheet::noEvents) {
        for (const char* name : {"Demo: tablet booth", "Riverside Wedding <i>x</i>", "Spring Gala"}) {
            BoothEvent event = BoothEvent::make(QString::fromUtf8(name));
            event.serverID = QStringLiteral("srv-") + QString::fromUtf8(name).left(4);
            events.append(event);
        }
    }
    BoothEvent local = BoothEvent::make(QStringLiteral("Made on this computer"));
    events.append(local);
    store->setEvents(events);

    auto* model = new TemplatePackDetailViewModel(store.get());
    model->setStore(store.get());
    RemoteTemplatePackDetail detail;
    detail.id = QStringLiteral("pack_garden_party");
    detail.name = QStringLiteral("Garden Party");
    detail.templates = {design("t1", QStringLiteral("Classic Strip"), std::nullopt, 600, 1800, 3),
                        design("t2", QStringLiteral("Postcard"), std::nullopt, 1800, 1200, 1)};
    model->setPackID(detail.id);
    model->applyLoaded(detail);
    model->openUsePackSheet();
    UsePackSheetModel* sheetModel = model->sheet();
    if (state != Sheet::noEvents) sheetModel->setEventChoiceIndex(1);
    if (state == Sheet::error) sheetModel->setError(QStringLiteral("You're signed out. Sign in again to continue."));
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(sheetModel));
    f.screenModel = std::move(store);
    return true;
}

}  // namespace TemplateLibraryFixtures
