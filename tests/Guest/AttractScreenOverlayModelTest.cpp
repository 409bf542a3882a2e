// What the attract screen overlay makes of the design the stage hands it:
// the background under its elements, and designs that are not there.

#include "Guest/AttractScreenOverlayModel.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

namespace {

// Feeds hand-made designs to the overlay model and checks what it offers for drawing. A design
// enters through setScreen() as a QVariant or through setAttractScreen() directly; the overlay
// then answers for the background and passes the elements to its list model, whose rows also
// depend on setWindowSize(). The rules for placement, fonts, alignment and colours are static
// functions of AttractElementListModel, so they are checked without any overlay. The common thread
// is that bad input yields a fallback or an undrawn element.
RemoteAttractScreen attractOverlayDesign(bool liveView, const QString& colour, std::optional<QString> video) {
    RemoteAttractScreen design;
    design.id = QStringLiteral("attract-1");
    design.name = QStringLiteral("Summer loop");
    design.width = 1920;
    design.height = 1080;
    design.liveView = liveView;
    design.backgroundColor = colour;
    design.backgroundVideoUrl = std::move(video);
    return design;
}

}  // namespace

TEST(AttractScreenOverlayModel, ChoosesTheBackgroundOfTheDesign) {
    // The last two columns exclude each other: a playable video makes the shown colour
    // transparent, and a refused address falls back to the colour. Live view leaves both empty,
    // even with a good video address.
    const struct {
        bool liveView;
        QString colour;
        std::optional<QString> video;
        QString playedVideo;   // empty: none
        QColor shownColour;    // transparent: none
    } cases[] = {
        {false, "#1A2B3C", std::nullopt, "", QColor(0x1A, 0x2B, 0x3C)},
        {false, "#1A2B3C", "https://cdn.example.test/loop.mp4", "https://cdn.example.test/loop.mp4", Qt::transparent},
        // Addresses that are not http(s) are never played: the colour shows.
        {false, "#1A2B3C", "file:///etc/passwd", "", QColor(0x1A, 0x2B, 0x3C)},
        {false, "#1A2B3C", "not a url", "", QColor(0x1A, 0x2B, 0x3C)},
        {false, "#1A2B3C", "", "", QColor(0x1A, 0x2B, 0x3C)},
        // A colour text that is not six hex digits: white.
        {false, "blue-ish", std::nullopt, "", Qt::white},
        {false, "", std::nullopt, "", Qt::white},
        {false, "#12", std::nullopt, "", Qt::white},
        {false, "#1A2B3", std::nullopt, "", Qt::white},
        // With live view there is no background at all.
        {true, "#1A2B3C", "https://cdn.example.test/loop.mp4", "", Qt::transparent},
    };
    for (const auto& c : cases) {
        AttractScreenOverlayModel model;
        model.setScreen(QVariant::fromValue(attractOverlayDesign(c.liveView, c.colour, c.video)));
        const std::string what = (c.colour + QLatin1Char(' ') + c.video.value_or(QStringLiteral("-"))).toStdString();
        ASSERT_TRUE(model.hasScreen()) << what;
        EXPECT_EQ(model.screenName(), QStringLiteral("Summer loop"));
        EXPECT_EQ(model.designSize(), QSizeF(1920, 1080));
        // An empty string makes an empty QUrl, so this comparison also covers the rows where
        // nothing is played.
        EXPECT_EQ(model.backgroundVideoURL(), QUrl(c.playedVideo)) << what;
        EXPECT_EQ(model.showsBackgroundVideo(), !c.playedVideo.isEmpty()) << what;
        EXPECT_EQ(model.showsBackgroundColor(), c.shownColour != QColor(Qt::transparent)) << what;
        EXPECT_EQ(model.backgroundColor(), c.shownColour) << what;
    }
}

TEST(AttractScreenOverlayModel, AnythingButADesignIsNoDesign) {
    AttractScreenOverlayModel model;
    QSignalSpy changes(&model, &AttractScreenOverlayModel::screenChanged);
    model.setScreen(QVariant::fromValue(attractOverlayDesign(false, "#FFFFFF", std::nullopt)));
    ASSERT_TRUE(model.hasScreen());
    EXPECT_EQ(model.screen().value<RemoteAttractScreen>().id, QStringLiteral("attract-1"));

    // One bad side is enough to void the whole size: the width is still 1920, yet designSize()
    // must equal a default QSizeF, which is invalid, and not 1920 by 0.
    RemoteAttractScreen unsized = attractOverlayDesign(false, "#FFFFFF", std::nullopt);
    unsized.height = 0;
    model.setAttractScreen(unsized);
    EXPECT_EQ(model.designSize(), QSizeF());  // no division by a zero side later

    // An invalid variant, a string and a number. The string equals the id of the design set
    // earlier, which shows that an id is not accepted in place of a design.
    for (const QVariant& other : {QVariant(), QVariant(QStringLiteral("attract-1")), QVariant(42)}) {
        model.setScreen(other);
        EXPECT_FALSE(model.hasScreen());
        EXPECT_FALSE(model.showsBackgroundColor());
        EXPECT_FALSE(model.showsBackgroundVideo());
        EXPECT_TRUE(model.screenName().isEmpty());
        EXPECT_FALSE(model.screen().isValid());
    }
    // One signal for each call: the first design, the unsized one and the three values that are no
    // design. The last two count as well, although the model had no design before them either.
    EXPECT_EQ(changes.count(), 5);
}

namespace {

// Makes an element that is drawable as it stands, so a test need only change the field it is
// about. Opacity is given in percent: 100 here becomes 1 in the placement. The id joins the kind
// and x, so two elements of one kind at the same x share an id.
RemoteAttractElement attractTestElement(const QString& kind, double x, double y, double w, double h) {
    RemoteAttractElement element;
    element.id = kind + QString::number(x);
    element.kind = kind;
    element.x = x;
    element.y = y;
    element.w = w;
    element.h = h;
    element.opacity = 100;
    return element;
}

}  // namespace

TEST(AttractScreenOverlayModel, TheDesignIsStretchedToTheWindowAndEachBoxPlacedByItsCentre) {
    // The axes scale independently, without keeping proportions. In the second row x scales by
    // 1200 / 1080 and y by 800 / 1920: the centre (540 + 50, 960 + 50) lands at (655.5556,
    // 420.8333), and the box of 100 by 100 becomes 111.1111 by 41.6667.
    const struct {
        qint64 width, height;
        RemoteAttractElement element;
        QPointF centre;
        QSizeF box;
    } cases[] = {
        {1080, 1920, attractTestElement("image", 0, 0, 1080, 1920), {600, 400}, {1200, 800}},
        {1080, 1920, attractTestElement("text", 540, 960, 100, 100), {655.5556, 420.8333}, {111.1111, 41.6667}},
        // A side of 1 or less counts as 1: no division by zero.
        {0, -5, attractTestElement("image", 0, 0, 1, 1), {600, 400}, {1200, 800}},
    };
    for (const auto& c : cases) {
        const AttractElementPlacement p =
            AttractElementListModel::placement(c.element, c.width, c.height, QSizeF(1200, 800));
        EXPECT_TRUE(p.drawn);
        // The expected values are written to four decimals, hence the tolerance.
        EXPECT_NEAR(p.centre.x(), c.centre.x(), 1e-4);
        EXPECT_NEAR(p.centre.y(), c.centre.y(), 1e-4);
        EXPECT_NEAR(p.box.width(), c.box.width(), 1e-4);
        EXPECT_NEAR(p.box.height(), c.box.height(), 1e-4);
    }
}

TEST(AttractScreenOverlayModel, BadNumbersAreClampedOrSkippedNeverDrawnWild) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only an opacity that is a real number is clamped: -5 gives 0 and is still drawn, 400 gives
    // 1. A NaN, an infinity, a negative side or a huge value leaves the element undrawn with
    // opacity 0. 1e308 is finite and would remain so after scaling here, so testing for finite
    // numbers alone would not catch it.
    const struct {
        const char* name;
        std::function<void(RemoteAttractElement&)> spoil;
        bool drawn;
        double opacity;
    } cases[] = {
        {"plain", [](RemoteAttractElement&) {}, true, 1},
        {"opacity -5", [](RemoteAttractElement& e) { e.opacity = -5; }, true, 0},
        {"opacity 400", [](RemoteAttractElement& e) { e.opacity = 400; }, true, 1},
        {"opacity NaN", [nan](RemoteAttractElement& e) { e.opacity = nan; }, false, 0},
        {"x NaN", [nan](RemoteAttractElement& e) { e.x = nan; }, false, 0},
        {"y 1e308", [](RemoteAttractElement& e) { e.y = 1e308; }, false, 0},
        {"w 1e308", [](RemoteAttractElement& e) { e.w = 1e308; }, false, 0},
        {"h negative", [](RemoteAttractElement& e) { e.h = -50; }, false, 0},
        {"rotation infinite", [](RemoteAttractElement& e) { e.rotation = std::numeric_limits<double>::infinity(); },
         false, 0},
    };
    for (const auto& c : cases) {
        // A fresh element for each row keeps one spoiled field from reaching the next case.
        RemoteAttractElement element = attractTestElement("text", 10, 10, 100, 100);
        c.spoil(element);
        const AttractElementPlacement p = AttractElementListModel::placement(element, 1080, 1920, QSizeF(1200, 800));
        EXPECT_EQ(p.drawn, c.drawn) << c.name;
        EXPECT_EQ(p.opacity, c.opacity) << c.name;
    }
}

TEST(AttractScreenOverlayModel, TextFontsFollowTheWeightTableAndTheirOwnRules) {
    // A limit belongs to the heavier weight: 249.9 is ultraLight and 250 light, 349 is light and
    // 350 regular. Values beyond either end take the nearest weight, and NaN comes out as black,
    // as it would from a chain of less-than tests that it fails one after another.
    const struct {
        double value;
        Font::Weight weight;
    } weights[] = {
        {100, Font::Weight::ultraLight}, {200, Font::Weight::ultraLight}, {249.9, Font::Weight::ultraLight},
        {250, Font::Weight::light},      {349, Font::Weight::light},      {350, Font::Weight::regular},
        {400, Font::Weight::regular},    {450, Font::Weight::medium},     {600, Font::Weight::semibold},
        {650, Font::Weight::bold},       {700, Font::Weight::bold},       {750, Font::Weight::heavy},
        {849, Font::Weight::heavy},      {850, Font::Weight::black},      {1e9, Font::Weight::black},
        {-3, Font::Weight::ultraLight},  {std::numeric_limits<double>::quiet_NaN(), Font::Weight::black},
    };
    for (const auto& w : weights) EXPECT_EQ(AttractElementListModel::weightFromRawValue(w.value), w.weight) << w.value;

    // This one element is changed step by step, so earlier settings stay in force: the family set
    // below still applies when the style is checked.
    RemoteAttractElement text = attractTestElement("text", 0, 0, 10, 10);
    QFont font = AttractElementListModel::textFont(text);
    EXPECT_EQ(font.pixelSize(), 24);               // whatever the window size
    EXPECT_EQ(font.weight(), QFont::Normal);       // none: regular
    EXPECT_FALSE(font.italic());
    text.fontWeight = 600;
    text.fontFamily = QString();                   // empty: the system font at the weight
    EXPECT_EQ(AttractElementListModel::textFont(text).weight(), QFont::DemiBold);
    text.fontFamily = QStringLiteral("Lexend");
    // The weight of 700 would be bold for the system font; with the named family the font must
    // stay at Normal.
    text.fontWeight = 700;
    text.fontSize = 40;
    font = AttractElementListModel::textFont(text);
    EXPECT_EQ(font.family(), QStringLiteral("Lexend"));
    EXPECT_EQ(font.weight(), QFont::Normal);       // a named family is not bolded
    EXPECT_EQ(font.pixelSize(), 40);
    // The style is compared with its case: "Italic" leaves the font upright, and only the
    // lower-case word slants it.
    text.style = QStringLiteral("Italic");
    EXPECT_FALSE(AttractElementListModel::textFont(text).italic());
    text.style = QStringLiteral("italic");
    EXPECT_TRUE(AttractElementListModel::textFont(text).italic());

    EXPECT_EQ(AttractElementListModel::textAlignment(QStringLiteral("left")), Qt::AlignLeft);
    EXPECT_EQ(AttractElementListModel::textAlignment(QStringLiteral("right")), Qt::AlignRight);
    // Alignment falls back to the centre for anything but the exact words "left" and "right",
    // including no value and "Left" with a capital.
    for (const std::optional<QString>& other :
         {std::optional<QString>(), std::optional(QStringLiteral("center")), std::optional(QStringLiteral("justify")),
          std::optional(QStringLiteral("Left"))})
        EXPECT_EQ(AttractElementListModel::textAlignment(other), Qt::AlignHCenter);

    EXPECT_EQ(AttractElementListModel::textColor(text), QColor(Qt::white));
    // Five digits are not a colour, so the text stays white as it does with no colour set. Six
    // digits are read in pairs: FF, 80 and 00 give 255, 128 and 0.
    text.color = QStringLiteral("#12345");
    EXPECT_EQ(AttractElementListModel::textColor(text), QColor(Qt::white));
    text.color = QStringLiteral("#FF8000");
    EXPECT_EQ(AttractElementListModel::textColor(text), QColor(255, 128, 0));
}

TEST(AttractScreenOverlayModel, OnlyExactKindsDrawAndOnlyWebImagesLoad) {
    RemoteAttractScreen design = attractOverlayDesign(true, "#000000", std::nullopt);
    RemoteAttractElement image = attractTestElement("image", 0, 0, 10, 10);
    image.src = QStringLiteral("https://cdn.example.test/logo.png");
    // Copied from the good image, so these two differ from it in the source alone.
    RemoteAttractElement local = image;
    local.src = QStringLiteral("file:///etc/passwd");
    RemoteAttractElement none = image;
    none.src.reset();
    const RemoteAttractElement capital = attractTestElement("Image", 0, 0, 10, 10);
    const RemoteAttractElement unknown = attractTestElement("video", 0, 0, 10, 10);
    RemoteAttractElement text = attractTestElement("text", 0, 0, 10, 10);
    // The tags must come back from TextRole unchanged, as plain characters of the text.
    text.text = QStringLiteral("<b>Hi</b>");
    design.elements = {image, local, none, capital, unknown, text};
    AttractScreenOverlayModel model;
    model.setAttractScreen(design);
    // Placement needs the window's size as well as the design, so it is set before the rows are
    // read.
    model.setWindowSize(QSizeF(1200, 800));
    const AttractElementListModel& rows = *model.elements();
    // Elements that cannot be drawn keep their rows, so a row number is the element's index in the
    // design. The capitalised and unknown kinds are reported with an empty kind and drawn false.
    ASSERT_EQ(rows.rowCount(), 6);
    const auto role = [&](int row, int r) { return rows.data(rows.index(row), r); };
    EXPECT_EQ(role(0, AttractElementListModel::ImageURLRole).toString(), QStringLiteral("https://cdn.example.test/logo.png"));
    EXPECT_EQ(role(1, AttractElementListModel::ImageURLRole).toString(), QString());
    EXPECT_EQ(role(2, AttractElementListModel::ImageURLRole).toString(), QString());
    for (int row : {3, 4}) {
        EXPECT_EQ(role(row, AttractElementListModel::KindRole).toString(), QString()) << row;
        EXPECT_FALSE(role(row, AttractElementListModel::DrawnRole).toBool()) << row;
    }
    EXPECT_EQ(role(5, AttractElementListModel::TextRole).toString(), QStringLiteral("<b>Hi</b>"));
    EXPECT_TRUE(role(5, AttractElementListModel::DrawnRole).toBool());
}

TEST(AttractScreenOverlayModel, TenThousandElementsAndAResizeAreOneResetAndOneChange) {
    RemoteAttractScreen design = attractOverlayDesign(false, "#000000", std::nullopt);
    for (int i = 0; i < 10000; ++i) design.elements << attractTestElement(i % 2 ? "text" : "image", i, i, 50, 50);
    AttractScreenOverlayModel model;
    // Both spies are in place before the design is set, so they count all the signals the two
    // calls below cause.
    QSignalSpy resets(model.elements(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(model.elements(), &QAbstractItemModel::dataChanged);
    model.setAttractScreen(design);
    model.setWindowSize(QSizeF(1080, 1920));
    EXPECT_EQ(model.elements()->rowCount(), 10000);
    // Setting the design may cost one reset and the resize one dataChanged, not a signal for each
    // of the 10,000 rows. Views react to each signal, so a signal per row would make every resize
    // slow.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(changes.count(), 1);
}
