// The new-design sheet's model without a service: the custom size rules,
// the names and bodies of each kind of design, the screens and their lists,
// and what a sheet without a store does with a creation.

#include "Content/TemplateDesignCreateSheetModel.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Model = TemplateDesignCreateSheetModel;
using Screen = TemplateDesignCreateSheetModel::Screen;

QString text16(const char16_t* text) { return QString::fromUtf16(text); }

TEST(TemplateDesignCreateSheetModelTest, CustomTextsReadAsPlainSignedIntegersOnly) {
    struct Case {
        QString text;
        std::optional<qint64> value;
    };
    const Case cases[] = {
        {"40", 40},
        {"+0040", 40},
        {"+100", 100},
        {"-0", 0},
        {"-12", -12},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-4", std::nullopt},
        {" 40", std::nullopt},
        {"40 ", std::nullopt},
        {"4 0", std::nullopt},
        {"40.0", std::nullopt},
        {"4,000", std::nullopt},
        {"1e3", std::nullopt},
        {"0x40", std::nullopt},
        {text16(u"\u0664\u0660"), std::nullopt},  // Arabic-Indic digits
        {text16(u"\uFF14\uFF10"), std::nullopt},  // full-width digits
    };
    for (const Case& c : cases) EXPECT_EQ(Model::readInteger(c.text), c.value) << "\"" << c.text.toStdString() << "\"";
}

TEST(TemplateDesignCreateSheetModelTest, ACustomSizeIsValidFrom40To8000OnBothSides) {
    struct Case {
        const char* width;
        const char* height;
        bool valid;
    };
    const Case cases[] = {
        {"40", "8000", true},    {"8000", "40", true},    {"+0040", "600", true}, {"39", "8000", false},
        {"40", "8001", false},   {"8001", "40", false},   {"40", "39", false},    {"-0", "600", false},
        {"-600", "600", false},  {"600", "", false},      {"", "600", false},     {"600", " 600", false},
        {"99999999999999999999", "600", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(Model::customSizeValid(QString::fromLatin1(c.width), QString::fromLatin1(c.height)), c.valid);
        Model model;
        QSignalSpy changed(&model, &Model::customSizeChanged);
        model.setCustomWidth(QString::fromLatin1(c.width));
        model.setCustomHeight(QString::fromLatin1(c.height));
        EXPECT_EQ(model.customValid(), c.valid);
        EXPECT_EQ(changed.size(), (*c.width ? 1 : 0) + (*c.height ? 1 : 0));
    }
    EXPECT_EQ(Model().boundsText(), "Dimensions must be at least 40px and no more than 8000px");
}

TEST(TemplateDesignCreateSheetModelTest, EachKindIsNamedAndSentAsItsBodySays) {
    const QList<RemoteTemplateElement> strip = TemplateLayouts::photoSlotElements(TemplateLayouts::layout2x6().at(0).rects);

    // A print template from a layout: the slots, no background, no type.
    const QJsonObject layout = Model::request(600, 1800, strip, std::nullopt).toJson();
    EXPECT_EQ(layout.value("name").toString(), text16(u"Untitled 600\u00D71800"));
    EXPECT_EQ(layout.value("width").toInteger(), 600);
    EXPECT_EQ(layout.value("height").toInteger(), 1800);
    EXPECT_EQ(layout.value("elements").toArray().size(), 3);
    EXPECT_EQ(layout.value("elements").toArray().at(0).toObject().value("slotIndex").toInteger(), 1);
    EXPECT_EQ(QStringList(layout.keys()), (QStringList{"elements", "height", "name", "width"}));

    // A custom size: no elements key at all.
    const QJsonObject custom = Model::request(40, 8000, std::nullopt, std::nullopt).toJson();
    EXPECT_EQ(custom.value("name").toString(), text16(u"Untitled 40\u00D78000"));
    EXPECT_EQ(QStringList(custom.keys()), (QStringList{"height", "name", "width"}));

    // Overlay frames: an empty elements array, a transparent background and
    // the type as given; any type but "gif" and "boomerang" reads as video.
    struct OverlayCase {
        const char* type;
        const char* name;
    };
    const OverlayCase overlays[] = {{"gif", "GIF overlay frame"},
                                    {"boomerang", "Boomerang overlay frame"},
                                    {"video", "Video overlay frame"},
                                    {"GIF", "Video overlay frame"},
                                    {"slowmo", "Video overlay frame"},
                                    {"", "Video overlay frame"}};
    for (const OverlayCase& c : overlays) {
        SCOPED_TRACE(c.type);
        const QJsonObject frame =
            Model::request(1280, 720, QList<RemoteTemplateElement>(), QString::fromLatin1(c.type)).toJson();
        EXPECT_EQ(frame.value("name").toString(), c.name);
        EXPECT_EQ(Model::overlayTitle(QString::fromLatin1(c.type)), c.name);
        EXPECT_EQ(frame.value("backgroundColor").toString(), "transparent");
        EXPECT_EQ(frame.value("overlayType").toString(), c.type);
        ASSERT_TRUE(frame.value("elements").isArray());
        EXPECT_TRUE(frame.value("elements").toArray().isEmpty());
        EXPECT_FALSE(frame.contains("backgroundImageUrl"));
    }
}

TEST(TemplateDesignCreateSheetModelTest, TheRootListsAreThePresetsWithTheirSubtitles) {
    Model model;
    QAbstractItemModelTester single(model.singleRows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QList<TemplateDesignRowsModel::Row> singleRows{
        {"portrait", "Portrait", "Best for iPad booths", 1200, 1800, {}},
        {"landscape", "Landscape", "Best for DSLR booths", 1800, 1200, {}},
        {"square", "Square", "Best for Virtual booth", 1800, 1800, {}},
    };
    EXPECT_EQ(model.singleRows()->rows(), singleRows);
    const QList<TemplateDesignRowsModel::Row> multiRows{
        {"2x6", "2x6", "600x1800px", 600, 1800, {}},
        {"4x6", "4x6", "1200x1800px", 1200, 1800, {}},
        {"6x6", "6x6", "1800x1800px", 1800, 1800, {}},
    };
    EXPECT_EQ(model.multiRows()->rows(), multiRows);
    const QList<TemplateDesignRowsModel::Row> overlayRows{
        {"rect720p", "Rectangle 720p 16:9", "1280x720px", 1280, 720, {}},
        {"rect1080p", "Rectangle 1080p 16:9", "1920x1080px", 1920, 1080, {}},
        {"rect1080x720", "Rectangle 1080x720 3:2", "1080x720px", 1080, 720, {}},
        {"square720p", "Square 720p 1:1", "720x720px", 720, 720, {}},
        {"square1080p", "Square 1080p 1:1", "1080x1080px", 1080, 1080, {}},
    };
    EXPECT_EQ(model.overlayRows()->rows(), overlayRows);
    const QModelIndex row = model.multiRows()->index(1);
    EXPECT_EQ(row.data(TemplateDesignRowsModel::SubtitleRole).toString(), "1200x1800px");
    EXPECT_EQ(row.data(TemplateDesignRowsModel::CanvasWidthRole).toLongLong(), 1200);
    EXPECT_TRUE(row.data(TemplateDesignRowsModel::RectsRole).toList().isEmpty());
}

TEST(TemplateDesignCreateSheetModelTest, ScreensSetTheWidthAndTheirListsAndBackReturnsToTheRoot) {
    Model model;
    QAbstractItemModelTester aspects(model.aspectRows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester tiles(model.layoutTiles(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.screen(), Screen::Root);
    EXPECT_EQ(model.sheetWidth(), 420);
    model.setCustomWidth("600");
    model.setCustomHeight("+1800");

    model.chooseMulti("2x6");
    EXPECT_EQ(model.screen(), Screen::Layout);
    EXPECT_EQ(model.screenKey(), "2x6");
    EXPECT_EQ(model.sheetWidth(), 560);
    ASSERT_EQ(model.layoutTiles()->rows().size(), 7);
    for (const TemplateDesignRowsModel::Row& tile : model.layoutTiles()->rows()) EXPECT_EQ(tile.label, "2x6");
    EXPECT_EQ(model.layoutTiles()->rows().at(1).width, 1800);
    EXPECT_EQ(model.layoutTiles()->rows().at(1).rects, TemplateLayouts::layout2x6().at(1).rects);
    model.back();
    EXPECT_EQ(model.screen(), Screen::Root);
    EXPECT_EQ(model.screenKey(), "");
    EXPECT_EQ(model.sheetWidth(), 420);

    model.chooseSingle("landscape");
    EXPECT_EQ(model.screen(), Screen::Aspect);
    EXPECT_EQ(model.sheetWidth(), 420);
    ASSERT_EQ(model.aspectRows()->rows().size(), 2);
    EXPECT_EQ(model.aspectRows()->rows().at(0).label, text16(u"4\u00D76 (2:3 Aspect Ratio)"));
    EXPECT_EQ(model.aspectRows()->rows().at(1).label, text16(u"4.5\u00D76 (3:4 Aspect Ratio)"));
    EXPECT_EQ(model.aspectRows()->rows().at(1).subtitle,
              "This size and aspect ratio is best to use when offering digital shares only.");
    EXPECT_EQ(QSize(model.aspectRows()->rows().at(1).width, model.aspectRows()->rows().at(1).height), QSize(1800, 1350));

    model.showOverlay("boomerang");
    EXPECT_EQ(model.screen(), Screen::Overlay);
    EXPECT_EQ(model.overlayTitle(), "Boomerang overlay frame");
    EXPECT_EQ(model.sheetWidth(), 420);
    model.back();

    // Unknown keys lead nowhere; typed texts lived through every screen.
    model.chooseMulti("4X6");
    model.chooseSingle("Portrait");
    EXPECT_EQ(model.screen(), Screen::Root);
    EXPECT_EQ(model.customWidth(), "600");
    EXPECT_EQ(model.customHeight(), "+1800");
    EXPECT_TRUE(model.customValid());
}

TEST(TemplateDesignCreateSheetModelTest, WithoutAStoreEveryCreationFailsWithTheSentenceAndCanBeTriedAgain) {
    Model model;
    QSignalSpy created(&model, &Model::created);
    QSignalSpy creating(&model, &Model::creatingChanged);
    EXPECT_EQ(model.createLabel(), "Create");

    // Square creates at once, from the root screen.
    model.chooseSingle("square");
    EXPECT_EQ(model.screen(), Screen::Root);
    EXPECT_FALSE(model.isCreating());
    EXPECT_EQ(model.createError(), "Couldn't create the template. Try again.");
    EXPECT_EQ(created.size(), 0);

    // The error stays through Back and onto another screen.
    model.chooseMulti("4x6");
    model.chooseLayout(11);
    EXPECT_EQ(model.createError(), Model::failureText());
    model.back();
    EXPECT_EQ(model.createError(), Model::failureText());

    // An invalid custom size starts nothing; a valid one tries again.
    const qsizetype before = creating.size();
    model.setCustomWidth("39");
    model.setCustomHeight("600");
    model.createCustom();
    EXPECT_EQ(creating.size(), before);
    model.setCustomWidth("40");
    model.createCustom();
    EXPECT_GT(creating.size(), before);

    // A new presentation starts afresh.
    model.chooseSingle("portrait");
    model.reset();
    EXPECT_EQ(model.screen(), Screen::Root);
    EXPECT_EQ(model.customWidth(), "");
    EXPECT_EQ(model.customHeight(), "");
    EXPECT_EQ(model.createError(), "");
    EXPECT_FALSE(model.isCreating());

    // Rows out of range, or of a screen not shown, do nothing.
    const qsizetype now = creating.size();
    model.chooseAspect(0);
    model.chooseLayout(0);
    model.chooseOverlaySize(0);
    model.chooseSingle("portrait");
    model.chooseAspect(2);
    model.chooseAspect(-1);
    EXPECT_EQ(creating.size(), now);
}

}  // namespace
