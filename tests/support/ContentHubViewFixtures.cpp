/*
 * Fills one content hub screen model by hand for the requested state and gives it to the view with
 * the section to open. make picks the section and the builder; the builder sets the list, ends
 * loading, and then opens a sheet, a detail page or an error on top where the state asks for one;
 * hub passes the model on and leaves it in f.screenModel. Sticker and prompt pictures are drawn
 * here and served by f.clips, so the fixture must outlive the view's requests. The lists mix plain
 * entries with awkward names, links and sizes.
 */
#include "ContentHubViewFixtures.h"

#include "TestClips.h"
#include "ViewFixtures.h"

#include "Content/AiPromptsScreenModel.h"
#include "Content/AttractScreensScreenModel.h"
#include "Content/ContentSection.h"
#include "Content/FiltersScreenModel.h"
#include "Content/StickerSetsScreenModel.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace ContentHubViewFixtures {

namespace {

// Shows whether a view draws names as plain text: one that reads markup would turn part of it bold
// and try to load the picture from the loopback address.
const QString markupName = QStringLiteral("<b>Bold</b> <img src=\"http://127.0.0.1:9/x.png\"> name");
// 300 wide letters without a space, so there is no word boundary to wrap at and the view has to
// elide or break the name.
const QString longName = QString(300, u'W');
// Hebrew letters, for a name that runs from right to left.
const QString rtlName = QString::fromUtf16(u"\u05DE\u05E1\u05D9\u05D1\u05EA \u05D7\u05EA\u05D5\u05E0\u05D4");

QByteArray picture(QColor colour, int index) {
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    // Even pictures are discs, odd ones rounded squares, both centred: 12 + 104 + 12 and 16 + 96 +
    // 16 each make 128. The corners stay clear, so the tile behind shows through.
    if (index % 2 == 0) painter.drawEllipse(QRectF(12, 12, 104, 104));
    else painter.drawRoundedRect(QRectF(16, 16, 96, 96), 24, 24);
    // Painting has to end before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Twelve sticker pictures on the fixture's clip server.
QStringList servedPictures(ViewFixture& f, int count) {
    // An existing server is kept, so pictures already added to it stay reachable.
    if (!f.clips) f.clips = std::make_unique<ClipServer>();
    QStringList urls;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("sticker-%1.png").arg(i);
        // Hues lie 29 degrees apart: picture 1 has 29, picture 11 has 319. The remainder keeps the
        // hue below 360 for larger counts, so picture 13 would get 377 - 360 = 17.
        f.clips->add(name, picture(QColor::fromHsv(i * 29 % 360, 190, 235), i), "image/png");
        urls << f.clips->url(name);
    }
    return urls;
}

StickerSet set(const char* id, const QString& name, const QStringList& urls, bool isLibrary) {
    StickerSet s;
    s.id = QLatin1String(id);
    s.name = name;
    s.isLibrary = isLibrary;
    // Sticker ids join the set's id and the position, as in "ss_party-0".
    for (int i = 0; i < urls.size(); ++i) s.stickers.append(Sticker{QStringLiteral("%1-%2").arg(s.id).arg(i), urls[i]});
    return s;
}

void hub(ViewFixture& f, ContentSection section, std::unique_ptr<QObject> model) {
    f.properties.insert(QStringLiteral("initialSection"), int(section));
    // The property holds a bare pointer, taken before the move below empties `model`; the object
    // itself stays where it is.
    f.properties.insert(QStringLiteral("screenModel"), QVariant::fromValue<QObject*>(model.get()));
    f.screenModel = std::move(model);
}

std::unique_ptr<StickerSetsScreenModel> stickers(ViewFixture& f, State state) {
    auto model = std::make_unique<StickerSetsScreenModel>();
    if (state != State::stickersEmpty) {
        const QStringList pictures = servedPictures(f, 12);
        // The sets hold 12, 5, 0, 3, 3 and 8 stickers. Those of ss_long have an empty link, a
        // local file link and one that is served, so a single set shows how the view treats
        // pictures it can't or shouldn't load beside one it can.
        model->stickerSets()->setItems({
            set("ss_party", QStringLiteral("Party Props"), pictures, true),
            set("ss_wedding", QStringLiteral("Wedding"), pictures.mid(0, 5), false),
            set("ss_empty", QStringLiteral("Empty set"), {}, false),
            set("ss_markup", markupName, pictures.mid(5, 3), false),
            set("ss_long", longName, {QString(), QStringLiteral("file:///etc/passwd"), pictures.at(2)}, false),
            set("ss_rtl", rtlName, pictures.mid(3, 8), false),
        });
    }
    // No load runs to end the loading state, so it is ended by hand, for the empty list too.
    model->setLoading(false);
    switch (state) {
    case State::stickerCreate: {
        model->openCreate();
        model->setNewName(QStringLiteral("Summer Props"));
        // The fixture keeps the folder; as a local it would delete the ZIP on leaving this case.
        f.files = std::make_unique<QTemporaryDir>();
        QFile zip(f.files->filePath(QStringLiteral("summer-props.zip")));
        zip.open(QIODevice::WriteOnly);
        // Just the two letters a ZIP begins with, not an archive that could be extracted. Closing
        // the file writes them out before the model gets its path.
        zip.write("PK");
        zip.close();
        model->chooseZip(QUrl::fromLocalFile(zip.fileName()));
        break;
    }
    case State::stickerCreateError:
        model->openCreate();
        model->setNewName(QStringLiteral("Broken"));
        model->setCreateError(QStringLiteral("Couldn't extract that ZIP file."));
        break;
    // The id has to match one of the sets filled in above.
    case State::stickerDetail: model->openStickerSet(QStringLiteral("ss_party")); break;
    default: break;
    }
    return model;
}

std::unique_ptr<FiltersScreenModel> filters(State state) {
    auto model = std::make_unique<FiltersScreenModel>();
    // The rows cover a .cube link alone (f1, f3), a short name alone (f2, f5) and neither of them
    // (f4).
    model->filters()->setItems({
        FilterItem{"f1", QStringLiteral("Warm Film"), std::nullopt, QStringLiteral("https://cdn.example/warm.cube"), false},
        FilterItem{"f2", QStringLiteral("Mono"), QStringLiteral("mono"), std::nullopt, true},
        FilterItem{"f3", markupName, std::nullopt, QStringLiteral("https://cdn.example/x.cube"), false},
        FilterItem{"f4", longName, std::nullopt, std::nullopt, false},
        FilterItem{"f5", rtlName, QStringLiteral("noir"), std::nullopt, true},
    });
    model->setLoading(false);
    // Both messages are set together, so the view has to find room for the two at once.
    if (state == State::filtersError) {
        model->setError(QStringLiteral("The booth service could not be reached. Check the connection."));
        model->setUploadError(QStringLiteral("That doesn't look like a valid .cube LUT file."));
    }
    return model;
}

RemoteAiPrompt prompt(const char* id, const QString& name, const QString& aspect, std::optional<QString> preview) {
    RemoteAiPrompt p;
    p.id = QLatin1String(id);
    p.name = name;
    p.aspectRatio = aspect;
    p.previewImageUrl = std::move(preview);
    return p;
}

std::unique_ptr<AiPromptsScreenModel> prompts(ViewFixture& f, State state) {
    auto model = std::make_unique<AiPromptsScreenModel>();
    if (state == State::prompts || state == State::promptCreate) {
        // Two served pictures, for p1 and p5. Between them come a prompt without a preview, one
        // whose preview is no URL and one that points at a local file.
        const QStringList pictures = servedPictures(f, 2);
        model->prompts()->setItems({
            prompt("p1", QStringLiteral("Watercolour"), QStringLiteral("portrait"), pictures.at(0)),
            prompt("p2", QStringLiteral("Comic"), QStringLiteral("square_1x1"), std::nullopt),
            prompt("p3", markupName, QStringLiteral("LANDSCAPE wide"), QStringLiteral("not a url")),
            prompt("p4", longName, QStringLiteral("portrait"), QStringLiteral("file:///etc/passwd")),
            prompt("p5", rtlName, QStringLiteral("square"), pictures.at(1)),
        });
    }
    model->setLoading(false);
    if (state == State::promptCreate) {
        model->openCreate();
        model->createSheet()->setName(QStringLiteral("Oil painting"));
        model->createSheet()->setPromptText(
            QStringLiteral("Repaint the guests as an oil painting with thick brush strokes."));
        model->createSheet()->setError(QStringLiteral("A prompt with that name already exists."));
    }
    return model;
}

RemoteAttractScreen attract(const char* id, const QString& name, qint64 width, qint64 height, const char* colour,
                            bool video) {
    RemoteAttractScreen s;
    s.id = QLatin1String(id);
    s.name = name;
    s.width = width;
    s.height = height;
    s.backgroundColor = QLatin1String(colour);
    if (video) s.backgroundVideoUrl = QStringLiteral("https://cdn.example/loop.mp4");
    return s;
}

std::unique_ptr<AttractScreensScreenModel> attractScreens(State state) {
    auto model = std::make_unique<AttractScreensScreenModel>();
    // State::loading skips both the list and setLoading(false), which leaves the model as it was
    // constructed.
    if (state != State::loading) {
        // Besides portrait and landscape sizes there are ones with no usable aspect ratio, a
        // height of 0 in a4 and a width of -5 in a5, and a3 has a colour too short to be a hex
        // triple.
        model->screens()->setItems({
            attract("a1", QStringLiteral("Welcome"), 1080, 1920, "#101820", false),
            attract("a2", QStringLiteral("Landscape loop"), 2752, 2064, "#2A6F97", true),
            attract("a3", markupName, 2064, 2752, "#12", true),
            attract("a4", longName, 1920, 0, "#E76F51", false),
            attract("a5", rtlName, -5, 1080, "#264653", false),
        });
        model->setLoading(false);
    }
    if (state == State::attractCreate) {
        model->openCreate();
        model->createSheet()->setName(QStringLiteral("Lobby"));
        model->createSheet()->setOrientation(QStringLiteral("landscape"));
    } else if (state == State::attractCreateVideo) {
        model->openCreate();
        model->createSheet()->setName(QStringLiteral("Lobby"));
        model->createSheet()->setOrientation(QStringLiteral("landscape"));
        // The created id and the video link are what set this state apart from attractCreate.
        model->createSheet()->setCreatedId(QStringLiteral("attract_new"));
        model->createSheet()->setVideoUrl(QStringLiteral("https://cdn.example/lobby.mp4"));
    }
    return model;
}

}  // namespace

// There is no default case, so a compiler that checks enum switches can point out a new state that
// is not handled here.
bool make(ViewFixture& f, State state) {
    switch (state) {
    case State::stickers:
    case State::stickersEmpty:
    case State::stickerCreate:
    case State::stickerCreateError:
    case State::stickerDetail: hub(f, ContentSection::stickerSets, stickers(f, state)); break;
    case State::filters:
    case State::filtersError: hub(f, ContentSection::filters, filters(state)); break;
    case State::prompts:
    case State::promptsEmpty:
    case State::promptCreate: hub(f, ContentSection::aiPrompts, prompts(f, state)); break;
    case State::attract:
    case State::attractCreate:
    case State::attractCreateVideo:
    case State::loading: hub(f, ContentSection::attractScreens, attractScreens(state)); break;
    }
    return true;
}

}  // namespace ContentHubViewFixtures
