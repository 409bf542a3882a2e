#include "UI/DeviceIdiom.h"
#include "UI/LightPaletteHold.h"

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
