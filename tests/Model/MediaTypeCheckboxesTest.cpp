// The station's media types: how the text reads into ticked boxes (split at
// ",", empties dropped, nothing trimmed or folded) and what each click
// writes (known words in fixed order, unknown dropped, none → all four).

#include "Model/MediaTypeCheckboxes.h"

#include <gtest/gtest.h>

namespace {

// The ticked boxes as "All,photo,…" ("All" for the first box).
QString tickedOf(const QString& text) {
    QStringList ticked;
    for (const MediaTypeCheckboxes::Box& box : MediaTypeCheckboxes::boxes(text))
        if (box.ticked) ticked << (box.word.isEmpty() ? QStringLiteral("All") : box.word);
    return ticked.join(QLatin1Char(','));
}

}  // namespace

TEST(MediaTypeCheckboxes, TheBoxesAndTheirTitles) {
    QStringList titles;
    for (const MediaTypeCheckboxes::Box& box : MediaTypeCheckboxes::boxes(QString())) titles << box.title;
    EXPECT_EQ(titles, QStringList({"All", "Photo", "GIF", "Boomerang", "Video"}));
}

TEST(MediaTypeCheckboxes, ReadingAndClickingFollowTheWrittenText) {
    const struct {
        const char* text;
        const char* ticked;
        const char* clicked;   // "" is the All box
        const char* stored;
    } cases[] = {
        {"photo,gif,boomerang,video", "All,photo,gif,boomerang,video", "", "photo,gif,boomerang,video"},
        {"video,boomerang,gif,photo,extra", "All,photo,gif,boomerang,video", "gif", "photo,boomerang,video"},
        {"gif,photo", "photo,gif", "video", "photo,gif,video"},
        {"", "", "photo", "photo"},
        {"", "", "", "photo,gif,boomerang,video"},
        {"all", "", "gif", "gif"},
        // The piece with a space is a word of its own and is dropped.
        {"photo, gif", "photo", "video", "photo,video"},
        {"Photo", "", "photo", "photo"},
        {"gif,gif", "gif", "photo", "photo,gif"},
        {",,,gif,,", "gif", "boomerang", "gif,boomerang"},
        // Unticking the only ticked box writes all four.
        {"video", "video", "video", "photo,gif,boomerang,video"},
        {"photo,unknown", "photo", "photo", "photo,gif,boomerang,video"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / click " + c.clicked);
        EXPECT_EQ(tickedOf(QString::fromLatin1(c.text)), QString::fromLatin1(c.ticked));
        EXPECT_EQ(MediaTypeCheckboxes::click(QString::fromLatin1(c.text), QString::fromLatin1(c.clicked)),
                  QString::fromLatin1(c.stored));
    }
}

TEST(MediaTypeCheckboxes, AHundredKilobytesOfCommasReadsAsNothing) {
    const QString commas(100 * 1024, QLatin1Char(','));
    EXPECT_TRUE(MediaTypeCheckboxes::selected(commas).isEmpty());
    EXPECT_EQ(tickedOf(commas), QString());
    EXPECT_EQ(MediaTypeCheckboxes::click(commas, QStringLiteral("video")), "video");
}
