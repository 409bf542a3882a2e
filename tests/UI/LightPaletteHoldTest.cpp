#include "UI/DarkPaletteHold.h"
#include "UI/DeviceIdiom.h"
#include "UI/LightPaletteHold.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

TEST(LightPaletteHold, TheSwitchIsOnWhileItHoldsAndReturnsToItsEarlierValue) {
    struct Case {
        bool earlier;
        bool endByDeleting;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        DeviceIdiom::setMacLightPalette(c.earlier);
        auto hold = std::make_unique<LightPaletteHold>();
        hold->setActive(true);
        EXPECT_TRUE(DeviceIdiom::macLightPalette());
        if (c.endByDeleting)
            hold.reset();
        else
            hold->setActive(false);
        EXPECT_EQ(DeviceIdiom::macLightPalette(), c.earlier) << c.earlier << c.endByDeleting;
    }
    DeviceIdiom::setMacLightPalette(false);
}

TEST(LightPaletteHold, ASwitchTurnedOffMeanwhileStaysOff) {
    DeviceIdiom::setMacLightPalette(true);
    {
        LightPaletteHold hold;
        hold.setActive(true);
        // Another screen (the settings editor leaving) turns it off.
        DeviceIdiom::setMacLightPalette(false);
    }
    EXPECT_FALSE(DeviceIdiom::macLightPalette());
}

TEST(DarkPaletteHold, ThePaletteReadsDarkWhileAnyHoldIsActiveAndTheStoredSwitchCountsAfter) {
    QSignalSpy flips(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged);
    DeviceIdiom::setMacLightPalette(true);
    {
        auto outer = std::make_unique<DarkPaletteHold>();
        outer->setActive(true);
        EXPECT_FALSE(DeviceIdiom::macLightPalette());
        {
            DarkPaletteHold inner;
            inner.setActive(true);
            // The editor under the cover turns the switch off and on again.
            DeviceIdiom::setMacLightPalette(false);
            DeviceIdiom::setMacLightPalette(true);
            EXPECT_FALSE(DeviceIdiom::macLightPalette());
        }
        EXPECT_FALSE(DeviceIdiom::macLightPalette()) << "the outer hold still covers";
        outer->setActive(false);
        EXPECT_TRUE(DeviceIdiom::macLightPalette());
        outer->setActive(true);
        DeviceIdiom::setMacLightPalette(false);   // the editor leaves meanwhile
    }
    EXPECT_FALSE(DeviceIdiom::macLightPalette());
    // On, dark, light, dark, and nothing for the flips the holds hid.
    EXPECT_EQ(flips.count(), 4);

    // A light hold inside a dark one gives back the stored switch it found.
    {
        DarkPaletteHold cover;
        cover.setActive(true);
        LightPaletteHold light;
        light.setActive(true);
        EXPECT_FALSE(DeviceIdiom::macLightPalette());
    }
    EXPECT_FALSE(DeviceIdiom::storedLightPalette());
}
