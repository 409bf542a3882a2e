// The print copies chooser's count, steppers and orientation numbers.

#include "Guest/PrintCopiesViewModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(PrintCopiesViewModel, TheCountStaysWithinOneAndTheMaximum) {
    PrintCopiesViewModel single;
    single.setMaxCopies(1);
    EXPECT_FALSE(single.canDecrease());
    EXPECT_FALSE(single.canIncrease());
    single.increase();
    EXPECT_EQ(single.copies(), 1);

    PrintCopiesViewModel gallery;
    gallery.setMaxCopies(20);
    QSignalSpy printed(&gallery, &PrintCopiesViewModel::print);
    for (int press = 0; press < 19; ++press) {
        EXPECT_TRUE(gallery.canIncrease()) << press;
        gallery.increase();
    }
    EXPECT_EQ(gallery.copies(), 20);
    EXPECT_EQ(gallery.countText(), "20");
    EXPECT_FALSE(gallery.canIncrease());
    EXPECT_TRUE(gallery.canDecrease());
    gallery.increase();
    EXPECT_EQ(gallery.copies(), 20);

    // A lower maximum later does not correct the count; "Print" passes it as shown.
    gallery.setMaxCopies(5);
    EXPECT_EQ(gallery.copies(), 20);
    EXPECT_FALSE(gallery.canIncrease());
    emit gallery.print(gallery.copies());
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.first().first().toInt(), 20);

    while (gallery.canDecrease()) gallery.decrease();
    EXPECT_EQ(gallery.copies(), 1);
    gallery.decrease();
    EXPECT_EQ(gallery.copies(), 1);
}

TEST(PrintCopiesViewModel, OrientationSetsTheCountSizeAndThePillGap) {
    const struct {
        QSizeF size;
        bool landscape;
        double countSize;
        double gap;
    } cases[] = {
        {{1200, 800}, true, 120, 40},
        {{800, 1200}, false, 130, 56},
        {{800, 800}, false, 130, 56},
    };
    PrintCopiesViewModel model;
    for (const auto& c : cases) {
        model.setViewSize(c.size);
        EXPECT_EQ(model.isLandscape(), c.landscape) << c.size.width();
        EXPECT_EQ(model.countFontSize(), c.countSize) << c.size.width();
        EXPECT_EQ(model.printPillGap(), c.gap) << c.size.width();
    }
    EXPECT_EQ(model.title(), "How many copies?");
    EXPECT_EQ(model.subtitle(), "Each print comes out in a few seconds.");
}
