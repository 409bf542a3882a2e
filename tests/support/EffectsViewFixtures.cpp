/*
 * Sets up the settings editor's effects and branding tabs with sample data, so they can be drawn
 * without an account or a download. Every table entry runs the same path: makeEditor creates a
 * store, an event and an editor, the tab's controller is shown and its form given a loaded value,
 * then the subsection is chosen and the tab model made and filled. The ids in the loaded value
 * refer to the filters and sticker sets that fillCards supplies, so the two must be changed
 * together. Stickers and backgrounds come from one clip server kept in the fixture, and the store
 * in `screenModel` holds up the editor and the models under it.
 */
#include "EffectsViewFixtures.h"

#include "TestClips.h"
#include "ViewFixtures.h"

#include "Model/FilterItem.h"
#include "Model/StickerSet.h"
#include "Service/EventStore.h"
#include "Settings/EventBrandingSettingsTabModel.h"
#include "Settings/EventEffectsSettingsTabModel.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsTabController.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>

namespace EffectsViewFixtures {

namespace {

// The demo photo: a sunset gradient with a face-like disc, 900 × 600.
QImage demoPhoto() {
    // Drawing order matters. The face is centred at (450, 300) with radii 150 and 180, so it
    // covers y from 120 to 480; the dark ellipse painted after it covers y from 80 to 260 and so
    // lies over the top of the face like hair.
    QImage image(900, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 600);
    gradient.setColorAt(0, QColor(0xF2, 0xA6, 0x5A));
    gradient.setColorAt(1, QColor(0x2E, 0x4A, 0x7A));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF5, 0xCB, 0xA7));
    painter.drawEllipse(QPoint(450, 300), 150, 180);
    painter.setBrush(QColor(0x3B, 0x2A, 0x20));
    painter.drawEllipse(QPoint(450, 170), 160, 90);
    return image;
}

// A 2³ table that warms (or cools) every colour.
QByteArray cube(double red, double blue) {
    // Each channel is scaled, lifted by 0.05 and capped at 1. With red 1.0 and blue 0.7, full red
    // gives 1.05, capped to 1.000, while full blue gives 0.750, so the result is warm. With 0.75
    // and 1.0 full red falls to 0.800 and full blue stays 1.000, which cools it. Green passes
    // through unchanged.
    QByteArray text = "LUT_3D_SIZE 2\n";
    // The cube format lists its entries with red changing fastest and blue slowest, so red has to
    // be the innermost loop. Another nesting would still parse but swap the channels.
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                text += QByteArray::number(std::min(1.0, r * red + 0.05), 'f', 3) + ' ' + QByteArray::number(g, 'f', 3) +
                        ' ' + QByteArray::number(std::min(1.0, b * blue + 0.05), 'f', 3) + '\n';
    return text;
}

// Each filter has either a built-in look or a cube address, never both. The .invalid domain is
// reserved and does not resolve, so the two cube tables have to be supplied by id in fillCards.
// One name is long on purpose of layout: it has to fit a filter tile.
QList<FilterItem> filters() {
    return {{"flt_mono", "Mono", QStringLiteral("mono"), std::nullopt},
            {"flt_noir", "Noir", QStringLiteral("noir"), std::nullopt},
            {"flt_seventies", "Seventies", QStringLiteral("seventies"), std::nullopt},
            {"flt_warm", "Warm Summer Evening Glow", std::nullopt, QStringLiteral("https://fixture.invalid/warm.cube")},
            {"flt_instant", "Instant", QStringLiteral("instant"), std::nullopt},
            {"flt_cool", "Cool", std::nullopt, QStringLiteral("https://fixture.invalid/cool.cube")}};
}

// A sticker drawn as a coloured star-ish disc, served under `name`.
QString serveSticker(ViewFixture& f, const QString& name, QColor colour) {
    // The server starts with the first picture and is reused after that, so stickers and
    // backgrounds share it and need different names.
    if (!f.clips) f.clips = std::make_unique<ClipServer>();
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawEllipse(QRect(8, 8, 80, 80));
    // The painter has to let go of the image before it is saved, or drawing may still be pending.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into `bytes`, so the PNG never touches the disk.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    f.clips->add(name, bytes, "image/png");
    return f.clips->url(name);
}

// Five stickers are one more than a 2 × 2 mosaic can hold, which shows what a fuller set looks
// like. The loop bound and the list of colours must stay the same length.
QList<StickerSet> stickerSets(ViewFixture& f) {
    StickerSet wedding{"ss_wedding", "Wedding Basics", {}, false};
    const QList<QColor> colours{QColor("#E85D75"), QColor("#F2C14E"), QColor("#5FAD56"), QColor("#4D9DE0"), QColor("#7768AE")};
    for (int i = 0; i < 5; ++i)
        wedding.stickers.append({QStringLiteral("st_%1").arg(i), serveSticker(f, QStringLiteral("sticker%1.png").arg(i), colours[i])});
    StickerSet party{"ss_party", "Party Props", {}, true};
    party.stickers.append({"st_p0", serveSticker(f, QStringLiteral("party0.png"), QColor("#FF8C42"))});
    // A file: address instead of a served one: the picture should show an empty cell here, not the
    // content of a local file.
    party.stickers.append({"st_p1", QStringLiteral("file:///etc/passwd")});
    return {wedding, party};
}

// The one flag drives both glam and its black and white option, so they are on or off together.
// The background removal values are set in either case.
RemoteTemplate photoTemplate(bool glam) {
    RemoteTemplate templ;
    templ.id = QStringLiteral("tpl_garden");
    templ.name = QStringLiteral("Garden Party Strip");
    templ.backgroundRemovalEnabled = true;
    templ.backgroundRemovalMode = QStringLiteral("greenScreen");
    templ.backgroundRemovalSmoothness = 14;
    templ.backgroundRemovalSensitivity = 6;
    templ.backgroundSelectionMode = QStringLiteral("choose");
    templ.glamEnabled = glam;
    templ.glamIntensity = 65;
    templ.glamBwOnly = glam;
    return templ;
}

// Clears the properties, so callers must add their own after this call. The returned pointer is
// not owning: the editor hangs on the store, which moves into the fixture, and it lives as long as
// `screenModel` does.
EventSettingsViewModel* makeEditor(ViewFixture& f, const QString& boothType, SettingsTab tab) {
    auto store = std::make_unique<EventStore>();
    BoothEvent event = store->addEvent(QStringLiteral("Summer Gala"));
    event.boothType = boothType;
    // Without a service id the event counts as local, so the forms get their values from the
    // fixture and not from a load.
    event.serverID.reset();
    store->update(event);
    auto* editor = new EventSettingsViewModel(store.get());
    editor->open(store.get(), event, {});
    editor->selectTab(tab);
    f.properties.clear();
    f.properties.insert(QStringLiteral("editorModel"), QVariant::fromValue<QObject*>(editor));
    f.screenModel = std::move(store);
    return editor;
}

// The effects body the fixtures show: two filters, the wedding set, glam on.
EffectsSettingsUpdate effectsBody(ViewFixture& f, bool withTemplates, bool glam) {
    EffectsSettingsUpdate body;
    // Both ids must exist in filters(), and the set id below in stickerSets(), or nothing would
    // appear as chosen. One is a built-in look and the other a cube table, so both kinds are seen
    // selected.
    body.filterIds = {QStringLiteral("flt_noir"), QStringLiteral("flt_warm")};
    body.stickerSetId = QStringLiteral("ss_wedding");
    if (withTemplates) {
        RemoteTemplate first = photoTemplate(glam);
        // The first background is served as an image, while the second is a file: address that
        // should end up as a plain fill.
        first.backgrounds = {{QStringLiteral("BG-1"), serveSticker(f, QStringLiteral("background1.png"), QColor("#2E7D32"))},
                             {QStringLiteral("BG-2"), QStringLiteral("file:///etc/hostname")}};
        // A copy taken after the backgrounds are set, so the second template differs from the
        // first in id and name alone.
        RemoteTemplate second = first;
        second.id = QStringLiteral("tpl_classic");
        second.name = QStringLiteral("Classic 4x6");
        body.selectedTemplates = {first, second};
    }
    return body;
}

// Either card may be null and is then skipped, since a tab need not have both. The cube texts are
// keyed by filter id and take the place of a download.
void fillCards(ViewFixture& f, ColorFiltersCardModel* filtersCard, StickerSetCardModel* stickersCard) {
    if (filtersCard)
        filtersCard->showFilters(filters(), {{QStringLiteral("flt_warm"), cube(1.0, 0.7)}, {QStringLiteral("flt_cool"), cube(0.75, 1.0)}},
                                 demoPhoto());
    if (stickersCard) stickersCard->showStickerSets(stickerSets(f));
}

bool makeEffectsTab(ViewFixture& f, EffectsSubSection sub, bool withTemplates, bool glam) {
    EventSettingsViewModel* editor = makeEditor(f, QStringLiteral("iPad"), SettingsTab::effects);
    SettingsTabController* controller = editor->controller(SettingsTabKind::effects);
    controller->show();
    // The cast is used without a null check, so the controller of the effects kind must hold an
    // EffectsSettingsForm. The value goes in after show(), so that it is what the form ends up
    // with.
    dynamic_cast<EffectsSettingsForm*>(controller->form())->setLoadedValue(effectsBody(f, withTemplates, glam));
    editor->setEffectsSub(sub);
    // The editor is passed as the parent too, which ties the model's life to the editor and
    // through it to the store.
    auto* model = new EventEffectsSettingsTabModel(editor);
    model->setEditor(editor);
    fillCards(f, model->colorFilters(), model->stickers());
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    return true;
}

bool makeBrandingTab(ViewFixture& f, const QString& boothType, BrandingSubSection sub) {
    EventSettingsViewModel* editor = makeEditor(f, boothType, SettingsTab::branding);
    SettingsTabController* controller = editor->controller(SettingsTabKind::branding);
    controller->show();
    BrandingSettingsUpdate branding;
    branding.galleryHeaderColorHex = QStringLiteral("#1F3A5F");
    // A colour name where the field expects a hex value; the background section is meant to answer
    // it with a white swatch.
    branding.galleryBackgroundColorHex = QStringLiteral("red");
    dynamic_cast<BrandingSettingsForm*>(controller->form())->setLoadedValue(branding);
    // A dynamic_cast of null gives null, so a controller without an effects form just skips this
    // step. With one, both templates and glam are filled in.
    if (auto* effects = dynamic_cast<EffectsSettingsForm*>(controller->effectsForm()))
        effects->setLoadedValue(effectsBody(f, true, true));
    editor->setBrandingSub(sub);
    auto* model = new EventBrandingSettingsTabModel(editor);
    model->setEditor(editor);
    fillCards(f, model->colorFilters(), model->stickers());
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    return true;
}

}  // namespace

const QList<Entry>& entries() {
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference. The lambdas only record what to build; stores, editors and servers are made
    // when an entry is run.
    static const QList<Entry> table = {
        {"effects-filters", "EventEffectsSettingsTab",
         "Color Filters: six filters previewed on the demo photo, Noir and the warm cube chosen, the switch in the "
         "navigation row and no \"Enabled\" row (render at 1100x900)",
         [](ViewFixture& f) { return makeEffectsTab(f, EffectsSubSection::colorFilters, true, true); }, true},
        {"effects-stickers", "EventEffectsSettingsTab",
         "Sticker Set: two sets as 2 × 2 mosaics, Wedding Basics chosen; Party Props has a file: sticker (an empty cell)",
         [](ViewFixture& f) { return makeEffectsTab(f, EffectsSubSection::stickers, true, true); }},
        {"effects-background-removal", "EventEffectsSettingsTab",
         "Background Removal on a green screen: both sliders, two backgrounds (the second a file: address, a plain fill) "
         "and the guests' choice",
         [](ViewFixture& f) { return makeEffectsTab(f, EffectsSubSection::backgroundRemoval, true, true); }},
        {"effects-glam-template", "EventEffectsSettingsTab",
         "Glam Filter with a photo template that has glam and black & white only on: the sentence, four pills, the "
         "template card side by side",
         [](ViewFixture& f) { return makeEffectsTab(f, EffectsSubSection::glam, true, true); }},
        {"effects-glam-none", "EventEffectsSettingsTab",
         "Glam Filter of an event without templates: the one sentence, and no Background Removal switch",
         [](ViewFixture& f) { return makeEffectsTab(f, EffectsSubSection::glam, false, true); }},
        {"branding-virtual", "EventBrandingSettingsTab",
         "a Virtual event's Color Filters in the branding tab: six sections, the card's \"Enabled\" row with its switch",
         [](ViewFixture& f) { return makeBrandingTab(f, QStringLiteral("Virtual"), BrandingSubSection::colorFilters); }},
        {"branding-virtual-stickers", "EventBrandingSettingsTab",
         "a Virtual event's Stickers in the branding tab, with the \"Enabled\" row",
         [](ViewFixture& f) { return makeBrandingTab(f, QStringLiteral("Virtual"), BrandingSubSection::stickers); }},
        {"branding-tablet", "EventBrandingSettingsTab",
         "an iPad event's Logo: three sections, no logo yet (the photo symbol, \"Upload\")",
         [](ViewFixture& f) { return makeBrandingTab(f, QStringLiteral("iPad"), BrandingSubSection::logo); }, true},
        {"branding-tablet-background", "EventBrandingSettingsTab",
         "an iPad event's Background Color holding \"red\": the swatch white",
         [](ViewFixture& f) { return makeBrandingTab(f, QStringLiteral("iPad"), BrandingSubSection::background); }},
    };
    return table;
}

}  // namespace EffectsViewFixtures
