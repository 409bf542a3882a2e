// The device preview's model: which device picture a booth type gets and how
// big it is drawn, the menus, which screen each tab shows, the settings the
// previewed guest screens read, and the DSLR live view and test photo.

#include "ScriptedDSLRCamera.h"
#include "WaitUntil.h"

#include "Booth/BoothViewModel.h"
#include "Booth/CameraController.h"
#include "Media/LiveFrameStore.h"
#include "Media/TemplateCompositor.h"
#include "Model/BoothSettings.h"
#include "Model/BoothSettingsRefresh.h"
#include "Settings/DevicePreviewPanelModel.h"
#include "Settings/DevicePreviewScreenModel.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QSignalSpy>
#include <QThreadPool>

#include <cmath>
#include <limits>

namespace {

using Panel = DevicePreviewPanelModel;

// A scripted DSLR that can also name its camera and report an error.
class NamedDSLRCamera : public ScriptedDSLRCamera {
public:
    // Both values start unset, so a test that assigns neither has a camera with no name and no
    // message. They are plain fields and assigning them emits nothing.
    std::optional<QString> name;
    std::optional<QString> error;
    std::optional<QString> connectedCameraName() const override { return name; }
    std::optional<QString> lastError() const override { return error; }
    // The name is stored before the signal goes out, so a listener that asks for it at once gets
    // the new one, and readiness comes last so that whatever reacts to it already finds a named
    // camera. This method hides QObject::connect for objects of the class, which is why the signal
    // hookup further down is written with the QObject prefix.
    void connect(const QString& cameraName) {
        name = cameraName;
        Q_EMIT connectedCameraNameChanged();
        setReady(true);
    }
};

// Builds the smallest inputs a test needs: an event of the given booth type and an open tab. The
// forms keep their defaults, so each test sets just the fields it is about and then hands the
// whole struct to the panel.
DevicePreviewInputs inputsFor(const QString& boothType, SettingsTab tab = SettingsTab::info) {
    DevicePreviewInputs in;
    in.event = BoothEvent::make(QStringLiteral("Gala"));
    in.event.boothType = boothType;
    in.tab = tab;
    return in;
}

// Owns a camera and a panel wired to it. Tests that need the panel on screen call shown()
// themselves, since construction only sets the card flag and the inputs.
struct PanelUnderTest {
    // The camera has to be declared before the panel. The panel takes its address while being
    // built and is destroyed first, so the pointer stays good during the panel's own teardown.
    NamedDSLRCamera camera;
    Panel panel{&camera};
    explicit PanelUnderTest(const DevicePreviewInputs& in, bool macCard = false) {
        // The card flag goes in ahead of the inputs, so the first inputs are already taken with
        // the right kind of layout.
        panel.setMacCard(macCard);
        panel.setInputs(in);
    }
};

// Splits the menu rows in two: a row of kind "section" adds its title to the optional list, and
// any other row counts as a device and adds its id. The size of the result is therefore the number
// of rows that are not headings.
QStringList menuDevices(const Panel& panel, QStringList* sections = nullptr) {
    QStringList ids;
    for (const QVariant& row : panel.deviceMenu()) {
        const QVariantMap map = row.toMap();
        if (map.value(QStringLiteral("kind")) == QLatin1String("section")) {
            if (sections) *sections << map.value(QStringLiteral("title")).toString();
        } else {
            ids << map.value(QStringLiteral("id")).toString();
        }
    }
    return ids;
}

}  // namespace

// With nothing chosen, the booth type alone decides the default device and which device classes
// the menu offers. The section list is compared with its order, so swapping the iPhone and iPad
// headings would fail.
TEST(DevicePreviewPanelModel, EachBoothTypeGetsItsDefaultDeviceAndMenuSections) {
    struct Case {
        const char* boothType;
        const char* deviceId;
        QStringList sections;
        int devices;
    };
    // The 360 booth is the one case offering two classes. "DSLR" and "dslr" give the same pad and
    // menu here, although the camera tests further down tell the two spellings apart.
    const QList<Case> cases = {
        {"360",
         "iphone-17-pro",
         {QStringLiteral("iPhone"), QStringLiteral("iPad")}, 16},
         {"Virtual", "desktop-imac-24", {QStringLiteral("Computer")}, 4},
          {"iPad", "ipad-air-11-m4", {QStringLiteral("iPad")}, 6},
           {"DSLR", "ipad-air-11-m4", {QStringLiteral("iPad")}, 6},
            {"dslr", "ipad-air-11-m4", {QStringLiteral("iPad")}, 6},
           };
    for (const Case& c : cases) {
        PanelUnderTest t(inputsFor(QString::fromLatin1(c.boothType)));
        EXPECT_EQ(t.panel.deviceId(), QString::fromLatin1(c.deviceId)) << c.boothType;
        QStringList sections;
        const QStringList ids = menuDevices(t.panel, &sections);
        EXPECT_EQ(sections, c.sections) << c.boothType;
        EXPECT_EQ(ids.size(), c.devices) << c.boothType;
        EXPECT_TRUE(t.panel.showsDeviceMenu());
        EXPECT_FALSE(t.panel.showsMirrorMenu());
    }
}

// A choice is held against the classes the booth type allows. One that does not fit gives way to
// the booth's default device, so the panel does not draw a phone for a pad booth.
TEST(DevicePreviewPanelModel, AChosenDeviceStandsOnlyWhereItsClassBelongs) {
    struct Case {
        const char* boothType;
        const char* chosen;
        const char* shown;
    };
    // The unknown id shows the order of the two steps. It first becomes iphone-16, a phone, which
    // the 360 booth accepts, so its own default iphone-17-pro is not used. The DSLR booth turns
    // the same phone down and shows its default pad.
    const QList<Case> cases = {
        {"DSLR", "iphone-17", "ipad-air-11-m4"},  // a phone kept from a 360 event
        {"360", "iphone-17", "iphone-17"},
        {"360", "ipad-mini-a17-pro", "ipad-mini-a17-pro"},
        {"iPad", "desktop-studio-display", "ipad-air-11-m4"},
        {"Virtual", "ipad-a16", "desktop-imac-24"},
        {"Virtual", "desktop-macbook-air-13", "desktop-macbook-air-13"},
        {"360", "no-such-device", "iphone-16"},  // what named() gives for an unknown id
        {"DSLR", "no-such-device", "ipad-air-11-m4"},
    };
    for (const Case& c : cases) {
        PanelUnderTest t(inputsFor(QString::fromLatin1(c.boothType)));
        // Device ids go through the same entry point that takes the orientation picks of a mirror
        // booth, so this also covers how it treats an id.
        t.panel.chooseMenuItem(QString::fromLatin1(c.chosen));
        EXPECT_EQ(t.panel.deviceId(), QString::fromLatin1(c.shown)) << c.boothType << " " << c.chosen;
    }
    PanelUnderTest t(inputsFor(QStringLiteral("360")));
    t.panel.selectDevice(QStringLiteral("iphone-air"));
    // Counting the ticks catches both no tick and two ticks. A row without a "checked" entry reads
    // as false, so headings need no special handling.
    int checked = 0;
    for (const QVariant& row : t.panel.deviceMenu())
        if (row.toMap().value(QStringLiteral("checked")).toBool()) {
            ++checked;
            EXPECT_EQ(row.toMap().value(QStringLiteral("id")).toString(), QStringLiteral("iphone-air"));
        }
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(t.panel.menuTitle(), QStringLiteral("iPhone Air"));
    EXPECT_EQ(t.panel.menuSymbol(), QStringLiteral("iphone"));
}

// Every device in both orientations: the widest size from its class's base
// and reference width, and a canvas whose long side is the class's and whose
// proportions are the screen hole's.
TEST(DevicePreviewPanelModel, EveryDeviceInBothOrientationsHasItsWidestSizeAndCanvas) {
    for (const DeviceMockup& device : DeviceMockup::all()) {
        for (bool landscape : {false, true}) {
            // The booth type is picked to suit the device's class. With a type that does not take
            // the class, selectDevice would end on the default device, and the ASSERT below would
            // stop the test before it measured the wrong one.
            const QString boothType = device.isDesktop ? QStringLiteral("Virtual")
                                                       : device.isPhone
                ? QStringLiteral("360")
                : QStringLiteral("iPad");
            DevicePreviewInputs in = inputsFor(boothType);
            in.interfaceForm.screenOrientation = landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
            PanelUnderTest t(in);
            t.panel.selectDevice(device.id);
            ASSERT_EQ(t.panel.deviceId(), device.id);
            // Desktops count as wide whichever orientation the form asks for, so they run through
            // the loop twice with the same expectations.
            const bool wide = device.isDesktop || landscape;
            const double base = device.isDesktop ? 600 : device.isPhone ? (wide ? 520 : 240) : (wide ? 560 : 400);
            const double reference = device.isDesktop ? 1470 : device.isPhone ? 402 : 820;
            // The width grows with the device's width in points relative to its class's reference.
            // A phone of 402 points in portrait gets 240 × 402 / 402 = 240, and a desktop of 1470
            // points gets 600. The desktop cap of 640 takes hold from 1568 points on, since 600 ×
            // 1568 / 1470 = 640.
            double expected = base * device.pointWidth / reference;
            if (device.isDesktop) expected = std::min(expected, 640.0);
            const std::string label = device.id.toStdString() + (landscape ? " landscape" : " portrait");
            EXPECT_DOUBLE_EQ(t.panel.mockupMaxWidth(), expected) << label;
            if (device.isDesktop) EXPECT_LE(t.panel.mockupMaxWidth(), 640) << label;

            // The preview takes the proportions of the whole device picture, while the canvas
            // below takes those of the screen hole inside it. The two must not be mixed up, or the
            // guest screen would not fill the hole.
            const DeviceMockup::Frame frame = device.frame(landscape);
            EXPECT_DOUBLE_EQ(t.panel.previewAspectRatio(), frame.aspect) << label;
            const double longSide = device.isDesktop ? 1440 : device.isPhone ? 1670 : 1194;
            const double w = t.panel.canvasWidth();
            const double h = t.panel.canvasHeight();
            EXPECT_DOUBLE_EQ(std::max(w, h), longSide) << label;
            // The hole's width and height are fractions of the picture, so their quotient has to
            // be multiplied by the picture's aspect. With a width of 0.9, a height of 0.8 and an
            // aspect of 0.7 the hole's ratio is 0.7875. The small tolerance allows for rounding
            // when one side is derived from the other.
            EXPECT_NEAR(w / h, frame.screenWidth * frame.aspect / frame.screenHeight, 1e-9) << label;
            // A wide device must also get a wide canvas. The long side alone would not show
            // whether width and height had been swapped.
            EXPECT_EQ(w > h, wide) << label;
        }
    }
}

// Repeats some sizes as plain figures, so a mistake shared by the formula in the test above and
// the model's own would still show.
TEST(DevicePreviewPanelModel, SizesGivenAsFiguresHoldForThePadTheDesktopAndTheSideCard) {
    DevicePreviewInputs pad = inputsFor(QStringLiteral("DSLR"));
    pad.interfaceForm.screenOrientation = QStringLiteral("landscape");
    PanelUnderTest landscapePad(pad);
    // The default pad is as wide as the reference, 820 points, so the landscape base of 560 comes
    // through unscaled.
    EXPECT_DOUBLE_EQ(landscapePad.panel.mockupMaxWidth(), 560);

    PanelUnderTest desktop(inputsFor(QStringLiteral("Virtual")));
    desktop.panel.selectDevice(QStringLiteral("desktop-studio-display"));
    // This display is wide enough for the scaled width to reach the desktop limit, so the limit
    // itself is what comes out.
    EXPECT_DOUBLE_EQ(desktop.panel.mockupMaxWidth(), 640);

    // A portrait screen of ratio 0.75 on a pad gives 895.5 × 1194.
    const DeviceMockup::Frame frame = DeviceMockup::named(u"ipad-air-11-m4").frame(false);
    // framing() works without a panel: device, booth type and flags go in and the sizes come out,
    // which lets the canvas be checked apart from any inputs.
    const Panel::Framing made =
        Panel::framing(DeviceMockup::named(u"ipad-air-11-m4"), QStringLiteral("iPad"), false, false, false);
    // In portrait the long side of 1194 is the height, and the width follows from the hole's
    // ratio. The exact ratio comes from the device's own frame rather than from a rounded figure.
    const double ratio = frame.screenWidth * frame.aspect / frame.screenHeight;
    EXPECT_DOUBLE_EQ(made.canvasWidth, 1194 * ratio);
    EXPECT_DOUBLE_EQ(made.canvasHeight, 1194);
    EXPECT_DOUBLE_EQ(1194 * 0.75, 895.5);

    // The second argument turns the side card on. On the camera tab it has a fixed shape of 128 to
    // 105, about 1.22, whatever the device's own proportions are.
    PanelUnderTest card(inputsFor(QStringLiteral("DSLR"), SettingsTab::camera), true);
    EXPECT_DOUBLE_EQ(card.panel.previewAspectRatio(), 128.0 / 105.0);
    // Infinity means that the model sets no upper width for the card. Code that reads this value
    // must cope with it before doing arithmetic on it.
    EXPECT_TRUE(std::isinf(card.panel.mockupMaxWidth()));
    EXPECT_FALSE(card.panel.showsDeviceMenu());
    EXPECT_FALSE(card.panel.showsMirrorMenu());
}

// A mirror booth has a cabinet in place of a device, so the device menu gives way to an
// orientation menu. The pick made there is an override that lasts until the form's own orientation
// changes.
TEST(DevicePreviewPanelModel, AMirrorBoothGetsItsCabinetAndAnOrientationMenuThatTheInterfaceResets) {
    DevicePreviewInputs in = inputsFor(QStringLiteral("Mirror"));
    PanelUnderTest t(in);
    EXPECT_TRUE(t.panel.showsMirrorMenu());
    EXPECT_FALSE(t.panel.showsDeviceMenu());
    EXPECT_DOUBLE_EQ(t.panel.previewAspectRatio(), 100.0 / 203.0);
    EXPECT_DOUBLE_EQ(t.panel.mockupMaxWidth(), 300);
    EXPECT_EQ(t.panel.menuTitle(), QStringLiteral("Mirror booth · Portrait"));
    EXPECT_EQ(t.panel.menuSymbol(), QStringLiteral("rectangle.portrait"));
    // The portrait canvas has a long side of 1500 and the proportions 9 to 16: 1500 × 9 / 16 =
    // 843.75.
    EXPECT_DOUBLE_EQ(t.panel.canvasWidth(), 843.75);
    EXPECT_DOUBLE_EQ(t.panel.canvasHeight(), 1500);

    t.panel.chooseMenuItem(QStringLiteral("landscape"));
    EXPECT_EQ(t.panel.menuTitle(), QStringLiteral("Mirror booth · Landscape"));
    EXPECT_EQ(t.panel.menuSymbol(), QStringLiteral("rectangle"));
    // Landscape has a long side of its own, 1194, and is not the portrait canvas turned round. Its
    // height is 1194 × 9 / 16 = 671.625.
    EXPECT_DOUBLE_EQ(t.panel.canvasWidth(), 1194);
    EXPECT_DOUBLE_EQ(t.panel.canvasHeight(), 1194 * 9.0 / 16.0);

    // A redraw with the same orientation keeps the pick; a new one drops it.
    in.interfaceSub = InterfaceSubSection::disclaimer;
    t.panel.setInputs(in);
    EXPECT_TRUE(t.panel.mirrorLandscape());
    // Two rules meet here. The text differs from the one before, so the pick is dropped. It is
    // then compared by exact case, so it does not count as landscape and the cabinet turns
    // upright.
    in.interfaceForm.screenOrientation = QStringLiteral("LANDSCAPE");  // not "landscape": portrait
    t.panel.setInputs(in);
    EXPECT_FALSE(t.panel.mirrorLandscapeOverride().has_value());
    EXPECT_FALSE(t.panel.mirrorLandscape());
    // With no pick left, the form's value decides, so the title turns to landscape without a use
    // of the menu.
    in.interfaceForm.screenOrientation = QStringLiteral("landscape");
    t.panel.setInputs(in);
    EXPECT_EQ(t.panel.menuTitle(), QStringLiteral("Mirror booth · Landscape"));
}

TEST(DevicePreviewPanelModel, EachTabAndSectionShowsItsScreen) {
    // One row is one combination of booth type, tab and section. Columns that do not matter for a
    // row hold a filler, such as "photo" for the modes section on the interface tab.
    struct Case {
        const char* boothType;
        SettingsTab tab;
        InterfaceSubSection sub;
        const char* modesSub;
        bool featureOn;
        const char* content;
    };
    using S = InterfaceSubSection;
    // The start screen has no switch, so it shows even with the features off. The sections for the
    // virtual header and start button give "default" on an iPad, while a Virtual booth shows its
    // page for both sections tried here, start screen included.
    const QList<Case> cases = {
        {"iPad", SettingsTab::info, S::attractScreen, "photo", false, "default"},
        {"DSLR", SettingsTab::camera, S::attractScreen, "photo", false, "camera"},
        {"iPad", SettingsTab::modes, S::attractScreen, "slowMo", false, "slowMo"},
        {"iPad", SettingsTab::modes, S::attractScreen, "video360", false, "default"},
        {"iPad", SettingsTab::interface, S::attractScreen, "photo", false, "inactive"},
        {"iPad", SettingsTab::interface, S::attractScreen, "photo", true, "attract"},
        {"iPad", SettingsTab::interface, S::startScreen, "photo", false, "startScreen"},
        {"iPad", SettingsTab::interface, S::standbyScreen, "photo", false, "inactive"},
        {"iPad", SettingsTab::interface, S::standbyScreen, "photo", true, "standby"},
        {"iPad", SettingsTab::interface, S::eventAutoStart, "photo", true, "operatingHours"},
        {"iPad", SettingsTab::interface, S::disclaimer, "photo", true, "disclaimer"},
        {"iPad", SettingsTab::interface, S::disclaimer, "photo", false, "inactive"},
        {"iPad", SettingsTab::interface, S::handsFree, "photo", true, "handsFree"},
        {"iPad", SettingsTab::interface, S::virtualHeader, "photo", true, "default"},
        {"iPad", SettingsTab::interface, S::virtualStartButton, "photo", true, "default"},
        {"Virtual", SettingsTab::interface, S::startScreen, "photo", true, "virtualPage"},
        {"Virtual", SettingsTab::interface, S::virtualBackground, "photo", true, "virtualPage"},
    };
    for (const Case& c : cases) {
        DevicePreviewInputs in = inputsFor(QString::fromLatin1(c.boothType), c.tab);
        in.interfaceSub = c.sub;
        in.modesSub = QString::fromLatin1(c.modesSub);
        // One column drives all four switches at once. A row thus expects the section to read its
        // own switch, and the section alone decides which screen appears.
        in.interfaceForm.standbyScreenEnabled = c.featureOn;
        in.interfaceForm.eventAutoStartEnabled = c.featureOn;
        in.interfaceForm.disclaimerEnabled = c.featureOn;
        in.interfaceForm.handsFreeModeEnabled = c.featureOn;
        // An attract screen counts as chosen by being present. An object with nothing filled in is
        // enough, and no separate switch exists for it in these inputs.
        if (c.featureOn) in.selectedAttractScreen = RemoteAttractScreen{};
        PanelUnderTest t(in);
        EXPECT_EQ(t.panel.content(), QString::fromLatin1(c.content))
            << c.boothType << " " << rawValue(c.tab).toStdString() << " " << caseName(c.sub).toStdString();
    }
}

TEST(DevicePreviewPanelModel, SwitchedOffFeaturesNameThemselvesAndSayHowToSeeThem) {
    struct Case {
        InterfaceSubSection sub;
        const char* title;
        const char* hint;
    };
    // The attract screen's hint differs because it is chosen from a set, while the other four are
    // turned on with a switch.
    const QList<Case> cases = {
        {InterfaceSubSection::attractScreen, "Attract screen is not active",
         "Choose an attract screen to see it here."},
        {InterfaceSubSection::standbyScreen, "Standby screen is not active", "Turn it on to see how it looks."},
        {InterfaceSubSection::eventAutoStart, "Event Auto Start is not active", "Turn it on to see how it looks."},
        {InterfaceSubSection::disclaimer, "Disclaimer is not active", "Turn it on to see how it looks."},
        {InterfaceSubSection::handsFree, "Hands-Free Mode is not active", "Turn it on to see how it looks."},
    };
    for (const Case& c : cases) {
        // The form keeps its defaults, with the switches off and no attract screen chosen, which
        // is what makes each of these sections inactive.
        DevicePreviewInputs in = inputsFor(QStringLiteral("iPad"), SettingsTab::interface);
        in.interfaceSub = c.sub;
        PanelUnderTest t(in);
        EXPECT_EQ(t.panel.content(), QStringLiteral("inactive"));
        EXPECT_EQ(t.panel.inactiveTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(t.panel.inactiveHint(), QString::fromUtf8(c.hint));
    }
}

// Cover, start image and virtual page addresses load only over http(s).
TEST(DevicePreviewPanelModel, OnlyWebAddressesAreLoaded) {
    struct Case {
        const char* text;
        bool usable;
    };
    // The file and javascript entries are well-formed addresses, so a check that the text parses
    // would let them through. The scheme is what has to be compared.
    const QList<Case> cases = {
        {"https://cdn.example/cover.jpg", true},
        {"http://127.0.0.1:8080/a.png", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"not a url", false},
        {"", false},
    };
    for (const Case& c : cases) {
        DevicePreviewInputs in = inputsFor(QStringLiteral("iPad"), SettingsTab::interface);
        // The same text goes into three places, the cover, the virtual page link and the start
        // image, so that one list of cases covers the check for each of them.
        in.coverImageUrl = QString::fromLatin1(c.text);
        in.virtualBoothLink = QString::fromLatin1(c.text);
        in.interfaceSub = InterfaceSubSection::startScreen;
        // The mode asks for an image in each case. An address that cannot be used must then fall
        // back to the colour, or the start screen would have no background at all.
        in.interfaceForm.startScreenBackgroundMode = QStringLiteral("image");
        in.interfaceForm.startScreenImageUrl = QString::fromLatin1(c.text);
        in.interfaceForm.backgroundStartColorHex = QStringLiteral("#112233");
        PanelUnderTest t(in);
        EXPECT_EQ(!t.panel.coverUrl().isEmpty(), c.usable) << c.text;
        EXPECT_EQ(!t.panel.virtualPageUrl().isEmpty(), c.usable) << c.text;
        EXPECT_EQ(t.panel.startBackground(), c.usable ? QStringLiteral("image") : QStringLiteral("color")) << c.text;
        // The colour is right in both outcomes, so it can be read while an image is shown, for
        // instance to fill the area around it.
        EXPECT_EQ(t.panel.startBackgroundColor(), QColor(0x11, 0x22, 0x33));
    }
    // Here the cover address is not set at all, which must read the same as one that was refused.
    PanelUnderTest none(inputsFor(QStringLiteral("iPad")));
    EXPECT_TRUE(none.panel.coverUrl().isEmpty());
}

TEST(DevicePreviewPanelModel, TheStartBackgroundFollowsItsModeAndFit) {
    struct Case {
        const char* mode;
        const char* fit;
        const char* color;
        const char* background;
        bool contain;
        QColor shown;
    };
    // The comparisons are exact: "stretch" is not "contain" and so does not count as contained,
    // and "Camera" with a capital falls through to the colour. Text that is no colour, such as
    // "#GGG", gives white.
    const QList<Case> cases = {
        {"image", "contain", "#000000", "image", true, Qt::black},
        {"image", "cover", "#000000", "image", false, Qt::black},
        {"image", "stretch", "#000000", "image", false, Qt::black},
        {"camera", "cover", "#000000", "camera", false, Qt::black},
        {"Camera", "cover", "#FF0000", "color", false, Qt::red},
        {"color", "cover", "", "color", false, Qt::white},
        {"color", "cover", "#GGG", "color", false, Qt::white},
    };
    for (const Case& c : cases) {
        DevicePreviewInputs in = inputsFor(QStringLiteral("iPad"), SettingsTab::interface);
        in.interfaceSub = InterfaceSubSection::startScreen;
        in.interfaceForm.startScreenBackgroundMode = QString::fromLatin1(c.mode);
        in.interfaceForm.startScreenImageFit = QString::fromLatin1(c.fit);
        // A usable address is set in each case, so the image rows cannot drop to the colour for
        // want of an image.
        in.interfaceForm.startScreenImageUrl = QStringLiteral("https://cdn.example/start.png");
        in.interfaceForm.backgroundStartColorHex = QString::fromLatin1(c.color);
        PanelUnderTest t(in);
        EXPECT_EQ(t.panel.startBackground(), QString::fromLatin1(c.background)) << c.mode;
        EXPECT_EQ(t.panel.startImageContain(), c.contain) << c.fit;
        // The expected colour is compared only when the colour is the background. In the image and
        // camera rows that column is a filler.
        if (t.panel.startBackground() == QLatin1String("color"))
            EXPECT_EQ(t.panel.startBackgroundColor(), c.shown) << c.color;
    }
}

// --- preview settings ----------------------------------------------------------

TEST(DevicePreviewPanelModel, PreviewSettingsCarryTheTablesFieldsFromTheBodies) {
    // Fills the forms with values that can be told apart, then reads the settings built from them.
    // A field copied from the wrong source shows up as the wrong value.
    DevicePreviewInputs in = inputsFor(QStringLiteral("DSLR"), SettingsTab::interface);
    // The event's name is set while the start title below is left empty. If the title fell back to
    // the name, the check of eventTitle() would catch it.
    in.event.name = QStringLiteral("The Event Name");
    in.event.settingsPasscode = QStringLiteral("9999");
    // A reference into the inputs, not a copy: the edits below must land in them before the panel
    // receives them.
    InterfaceSettingsUpdate& f = in.interfaceForm;
    f.eventDate = QStringLiteral("2026-06-01T18:30:00Z");
    f.disclaimerTitle = QStringLiteral("Rules");
    f.disclaimerBody = QString();
    f.standbyScreenMessage = QStringLiteral("Back soon");
    f.standbyScreenMessageHidden = true;
    f.standbyScreenMediaUrl = QString();
    f.eventAutoStartEnabled = true;
    f.eventAutoStartDurationMinutes = 45;
    f.eventAutoStartBackgroundUrl = QString();
    f.handsFreeModeEnabled = true;
    f.startTitle = QString();
    f.startSubtitle = QStringLiteral("Touch");
    f.backgroundStartColorHex = QStringLiteral("#101010");
    f.primaryColorHex = QStringLiteral("#202020");
    f.titleColorHex = QStringLiteral("#303030");
    f.subtitleColorHex = QStringLiteral("#404040");
    f.galleryButtonMode = QStringLiteral("qr");
    f.startScreenButtonsPosition = QStringLiteral("top");
    f.startScreenButtonsGlass = false;
    f.startScreenButtonIconScale = 130;
    f.startScreenButtonsCustomLayout = true;
    f.startScreenButtonPositions.insert(QStringLiteral("photo"), RemoteButtonPosition{0.25, 0.75});
    f.startScreenBackgroundMode = QStringLiteral("image");
    f.startScreenImageUrl = QString();
    f.startScreenImageFit = QStringLiteral("contain");
    f.startTitleFontFamily = QStringLiteral("Lexend");
    f.startTitleFontSize = QStringLiteral("large");
    f.startMessageHidden = true;
    f.buttonIconColorHex = QStringLiteral("#505050");
    f.captureButtonLabelColorHex = QStringLiteral("#606060");
    f.captureButtonFontFamily = QStringLiteral("Inter");
    f.captureButtonCustomizations.insert(QStringLiteral("gif"), RemoteCaptureButtonCustomization{});
    f.customizeButtonsEnabled = true;
    f.settingsPasscode = QStringLiteral("1234");
    // Three modes in the form come down to two in the settings, photo and video, because several
    // form names do not match the settings' own set one to one.
    in.modesForm.captureModes = {QStringLiteral("photo"), QStringLiteral("testimonial"), QStringLiteral("selfie")};
    // This value and the passcodes are set in order to be ignored: the checks at the end expect
    // the defaults in their place.
    in.modesForm.countdownSeconds = 9;
    PanelUnderTest t(in);

    // The caller owns the returned object. The panel fills it from its current inputs at the time
    // of the call.
    const std::unique_ptr<BoothSettings> s = t.panel.previewBoothSettings();
    EXPECT_EQ(s->boothType(), QStringLiteral("DSLR"));
    EXPECT_EQ(s->eventDate(), QDateTime(QDate(2026, 6, 1), QTime(18, 30), Qt::UTC));
    EXPECT_EQ(s->disclaimerTitle(), QStringLiteral("Rules"));
    // The comparison is with an optional that holds an empty text, so it fails if the value is
    // missing altogether. An empty body and no body are different states here.
    EXPECT_EQ(s->disclaimerBody(), std::optional<QString>(QString())) << "an empty body stays empty";
    EXPECT_EQ(s->standbyScreenMessage(), std::optional<QString>(QStringLiteral("Back soon")));
    EXPECT_TRUE(s->standbyScreenMessageHidden());
    // Addresses for the standby media and the auto start background turn from empty into none. The
    // start image further down is the exception and keeps the empty text, so one shared conversion
    // for all three would break a case.
    EXPECT_EQ(s->standbyScreenMediaUrl(), std::nullopt) << "an empty address is none";
    EXPECT_TRUE(s->eventAutoStartEnabled());
    EXPECT_EQ(s->eventAutoStartDurationMinutes(), 45);
    EXPECT_EQ(s->eventAutoStartBackgroundUrl(), std::nullopt);
    EXPECT_TRUE(s->handsFreeModeEnabled());
    EXPECT_EQ(s->eventTitle(), QString()) << "the start title, not the event's name";
    EXPECT_EQ(s->eventSubtitle(), QStringLiteral("Touch"));
    // The modes are compared as a set, so the order in the form does not matter.
    EXPECT_EQ(s->captureModes(), (QSet<CaptureMode>{CaptureMode::photo, CaptureMode::video}));
    EXPECT_EQ(s->backgroundStartColorHex(), QStringLiteral("#101010"));
    EXPECT_EQ(s->primaryColorHex(), QStringLiteral("#202020"));
    EXPECT_EQ(s->titleColorHex(), QStringLiteral("#303030"));
    EXPECT_EQ(s->subtitleColorHex(), QStringLiteral("#404040"));
    EXPECT_EQ(s->galleryButtonMode(), QStringLiteral("qr"));
    EXPECT_EQ(s->startScreenButtonsPosition(), QStringLiteral("top"));
    EXPECT_FALSE(s->startScreenButtonsGlass());
    EXPECT_EQ(s->startScreenButtonIconScale(), 130);
    EXPECT_TRUE(s->startScreenButtonsCustomLayout());
    EXPECT_EQ(s->startScreenButtonPositions(), f.startScreenButtonPositions);
    EXPECT_EQ(s->startScreenBackgroundMode(), QStringLiteral("image"));
    EXPECT_EQ(s->startScreenImageUrl(), std::optional<QString>(QString())) << "an empty start image stays empty";
    EXPECT_EQ(s->startScreenImageFit(), QStringLiteral("contain"));
    EXPECT_EQ(s->startTitleFontFamily(), QStringLiteral("Lexend"));
    EXPECT_EQ(s->startTitleFontSize(), QStringLiteral("large"));
    EXPECT_TRUE(s->startMessageHidden());
    EXPECT_EQ(s->buttonIconColorHex(), QStringLiteral("#505050"));
    EXPECT_EQ(s->captureButtonLabelColorHex(), QStringLiteral("#606060"));
    EXPECT_EQ(s->captureButtonFontFamily(), QStringLiteral("Inter"));
    EXPECT_EQ(s->captureButtonCustomizations().keys(), QStringList{QStringLiteral("gif")});
    EXPECT_TRUE(s->customizeButtonsEnabled());

    // Fields outside the table keep a new object's defaults.
    const BoothSettings fresh;
    // Comparing with a new object instead of fixed figures keeps these checks right when a default
    // changes.
    EXPECT_EQ(s->countdownSeconds(), fresh.countdownSeconds());
    EXPECT_EQ(s->settingsPasscode(), fresh.settingsPasscode());
    EXPECT_EQ(s->eventName(), fresh.eventName());
    EXPECT_EQ(s->standbyScreenEnabled(), fresh.standbyScreenEnabled());

    const std::unique_ptr<BoothSettings> again = t.panel.previewBoothSettings();
    // A second call gives a separate object with the same values, so one caller can change or drop
    // its settings without touching another's.
    EXPECT_NE(again.get(), s.get());
    EXPECT_EQ(again->startScreenImageFit(), s->startScreenImageFit());
    EXPECT_EQ(again->captureModes(), s->captureModes());
}

// Input that yields nothing must stay empty and not turn into a default: no modes gives an empty
// set, and an unreadable date gives no date.
TEST(DevicePreviewPanelModel, NoCaptureModesAndABadDateGiveEmptyValues) {
    DevicePreviewInputs in = inputsFor(QStringLiteral("iPad"), SettingsTab::interface);
    in.modesForm.captureModes = {};
    in.interfaceForm.eventDate = QStringLiteral("garbage");
    PanelUnderTest t(in);
    const std::unique_ptr<BoothSettings> s = t.panel.previewBoothSettings();
    EXPECT_TRUE(s->captureModes().isEmpty());
    EXPECT_EQ(s->eventDate(), std::nullopt);
}

// The settings' date also sets the compositor's; the panel puts back the date
// that was in force before it wrote one, so other events' thumbnails do not
// show an unsaved date.
TEST(DevicePreviewPanelModel, TheCompositorsEventDateFollowsTheFormAndComesBackWhenThePanelGoes) {
    // The settings reach the compositor only through this hook, so the test installs it itself.
    // Hooks are shared by the whole process and have to be removed at the end, or later tests
    // would write dates too.
    BoothSettingsRefresh::installHooks(
        {.eventDate = [](const std::optional<QDateTime>& date) { TemplateCompositor::setEventDate(date); }});
    const QDateTime before(QDate(2025, 1, 2), QTime(3, 4), Qt::UTC);
    TemplateCompositor::setEventDate(before);
    {
        DevicePreviewInputs in = inputsFor(QStringLiteral("iPad"), SettingsTab::interface);
        PanelUnderTest t(in);
        // The returned settings are thrown away on purpose. Filling them writes the date, and that
        // side effect is what is tested.
        t.panel.previewBoothSettings();
        EXPECT_EQ(TemplateCompositor::eventDate(), std::nullopt) << "no date in the form sets none";
        in.interfaceForm.eventDate = QStringLiteral("2026-06-01T00:00:00Z");
        t.panel.setInputs(in);
        t.panel.previewBoothSettings();
        EXPECT_EQ(TemplateCompositor::eventDate(), QDateTime(QDate(2026, 6, 1), QTime(0, 0), Qt::UTC));
    }
    // The panel wrote twice, first no date and then June. Getting January back shows that it saved
    // the date before its first write and did not save again before the second.
    EXPECT_EQ(TemplateCompositor::eventDate(), before);
    {
        PanelUnderTest untouched(inputsFor(QStringLiteral("iPad")));
        // The date changes while the panel is alive. If the panel put back what it found when it
        // was built, January would return here and overwrite the other writer's value.
        TemplateCompositor::setEventDate(std::nullopt);
    }
    EXPECT_EQ(TemplateCompositor::eventDate(), std::nullopt) << "a panel that never wrote leaves the date alone";
    BoothSettingsRefresh::installHooks({});
}

// A refill rewrites the date only when it would change something: the shown
// screen is not told of a date it already has, while the compositor's date
// comes back after another writer moved it.
TEST(DevicePreviewPanelModel, ARefillWritesTheEventDateOnlyWhenItOrTheCompositorsDateDiffers) {
    BoothSettingsRefresh::installHooks(
        {.eventDate = [](const std::optional<QDateTime>& date) { TemplateCompositor::setEventDate(date); }});
    const QDateTime june(QDate(2026, 6, 1), QTime(0, 0), Qt::UTC);
    DevicePreviewInputs in = inputsFor(QStringLiteral("iPad"), SettingsTab::interface);
    in.interfaceSub = InterfaceSubSection::startScreen;
    in.interfaceForm.eventDate = QStringLiteral("2026-06-01T00:00:00Z");
    {
        PanelUnderTest t(in);
        // Declared after the panel so that it is destroyed first, while the panel it points to
        // still exists.
        DevicePreviewScreenModel screen;
        screen.setPanel(&t.panel);
        // make() builds the settings from the panel, so the panel has to be set before. From then
        // on a change of the panel's inputs reaches the screen without another call.
        screen.make();
        ASSERT_TRUE(screen.settings());
        // The spy is attached after the first fill, so it counts the writes made by later edits
        // alone.
        QSignalSpy dateWrites(screen.settings(), &BoothSettings::eventDateChanged);
        in.interfaceForm.startTitle = QStringLiteral("Edited");
        t.panel.setInputs(in);
        EXPECT_EQ(dateWrites.count(), 0) << "a title edit leaves the date alone";
        EXPECT_EQ(TemplateCompositor::eventDate(), june);

        // Plays the other writer. The settings still hold June, so a comparison with them alone
        // would find nothing to do; the compositor's date has to be compared as well.
        TemplateCompositor::setEventDate(std::nullopt);
        in.interfaceForm.startTitle = QStringLiteral("Again");
        t.panel.setInputs(in);
        EXPECT_EQ(TemplateCompositor::eventDate(), june) << "the compositor gets the form's date back";

        // The rewrite just before may have signalled, so the count starts again at zero for the
        // last step.
        dateWrites.clear();
        // Removing the date is a change like any other: it is written once and clears both the
        // settings and the compositor.
        in.interfaceForm.eventDate = std::nullopt;
        t.panel.setInputs(in);
        EXPECT_EQ(dateWrites.count(), 1);
        EXPECT_EQ(screen.settings()->eventDate(), std::nullopt);
        EXPECT_EQ(TemplateCompositor::eventDate(), std::nullopt);
    }
    BoothSettingsRefresh::installHooks({});
}

TEST(DevicePreviewPanelModel, AShownScreenRefillsItsOneSettingsObjectOnEveryEdit) {
    DevicePreviewInputs in = inputsFor(QStringLiteral("iPad"), SettingsTab::interface);
    in.interfaceSub = InterfaceSubSection::standbyScreen;
    in.interfaceForm.standbyScreenEnabled = true;
    in.interfaceForm.standbyScreenMessage = QStringLiteral("First");
    PanelUnderTest t(in);
    DevicePreviewScreenModel screen;
    screen.setPanel(&t.panel);
    screen.make();
    // The pointer is kept in order to compare it after the edit. Whatever is bound to this object
    // would lose its source if an edit replaced the object instead of refilling it.
    BoothSettings* settings = screen.settings();
    ASSERT_TRUE(settings);
    // No session was asked for, so the screen has settings but no view model.
    EXPECT_EQ(screen.viewModel(), nullptr);
    in.interfaceForm.standbyScreenMessage = QStringLiteral("Second");
    t.panel.setInputs(in);
    EXPECT_EQ(screen.settings(), settings);
    EXPECT_EQ(settings->standbyScreenMessage(), std::optional<QString>(QStringLiteral("Second")));
}

TEST(DevicePreviewPanelModel, EachShowOfTheStartScreenMakesANewSessionOnAWebcamThatNeverStarts) {
    DevicePreviewInputs in = inputsFor(QStringLiteral("iPad"), SettingsTab::interface);
    in.interfaceSub = InterfaceSubSection::startScreen;
    in.interfaceForm.startTitle = QStringLiteral("Hello");
    PanelUnderTest t(in);
    // A QPointer turns null when its object is destroyed, which makes the end of the session
    // visible after the screen is gone.
    QPointer<BoothViewModel> first;
    {
        DevicePreviewScreenModel screen;
        screen.setPanel(&t.panel);
        // Asking for a session has to come before make(), which is the step that creates the view
        // model.
        screen.setSession(true);
        screen.make();
        ASSERT_TRUE(screen.viewModel());
        first = screen.viewModel();
        EXPECT_EQ(screen.viewModel()->settings()->eventTitle(), QStringLiteral("Hello"));
        // The session has a camera controller, but showing a preview must not start it.
        EXPECT_FALSE(screen.viewModel()->camera()->isRunning());
        in.interfaceForm.startTitle = QStringLiteral("Edited");
        t.panel.setInputs(in);
        EXPECT_EQ(screen.viewModel()->settings()->eventTitle(), QStringLiteral("Edited")) << "edits reach it at once";
    }
    // No events are processed between the end of the block and this check, so the session has to
    // be destroyed together with the screen and not at some later turn.
    EXPECT_TRUE(first.isNull()) << "leaving drops the session";
    DevicePreviewScreenModel again;
    again.setPanel(&t.panel);
    again.setSession(true);
    again.make();
    ASSERT_TRUE(again.viewModel());
    // The new session starts from the panel's latest inputs, so the edit made during the first one
    // is still there.
    EXPECT_EQ(again.viewModel()->settings()->eventTitle(), QStringLiteral("Edited"));
}

// --- camera ------------------------------------------------------------------

TEST(DevicePreviewPanelModel, TheCameraAreaSaysWhereTheCameraIs) {
    // The row tells which state the camera area is in: 1 with a live frame, 2 when connected but
    // without a frame, 3 when not connected or when the booth type does not use the DSLR here. A
    // null text stands for the sentence about the iPad.
    struct Case {
        const char* boothType;
        bool connected;
        bool frame;
        const char* error;
        int row;
        const char* text;
        bool badge;
        bool controls;
    };
    const QString padSentence = QStringLiteral(
        "This event's camera runs on the iPad — settings here preview and save, but the live camera itself is only "
        "shown on the iPad.");
    // The "dslr" row has a camera and a frame and still gets the iPad sentence, so the spelling of
    // the type matters. Mirror takes the DSLR route. An error message replaces the waiting text in
    // both row 2 and row 3.
    const QList<Case> cases = {
        {"iPad", false, false, nullptr, 3, nullptr, false, true},
        {"360", false, false, nullptr, 3, nullptr, false, false},
        {"dslr", true, true, nullptr, 3, nullptr, false, true},
        {"Mirror", false, false, nullptr, 3, "Waiting for the DSLR to connect…", true, true},
        {"DSLR", false, false, "The camera is busy.", 3, "The camera is busy.", true, true},
        {"DSLR", true, false, nullptr, 2, "Waiting for the camera's live view feed…", true, true},
        {"DSLR", true, false, "Live view failed.", 2, "Live view failed.", true, true},
        {"DSLR", true, true, nullptr, 1, "", true, true},
    };
    for (const Case& c : cases) {
        PanelUnderTest t(inputsFor(QString::fromLatin1(c.boothType), SettingsTab::camera));
        // Assigning the error emits nothing, and in the unconnected case no signal follows. The
        // text is still expected to show it, so the panel has to ask the camera each time it is
        // read.
        if (c.error) t.camera.error = QString::fromUtf8(c.error);
        if (c.connected) t.camera.connect(QStringLiteral("Canon EOS R6"));
        // No view size was given, so the frame passes through unscaled and the row can be checked
        // at once without waiting.
        if (c.frame) t.camera.publishFrame(QImage(64, 48, QImage::Format_RGB32));
        EXPECT_EQ(t.panel.cameraRow(), c.row) << c.boothType;
        EXPECT_EQ(t.panel.cameraText(), c.text ? QString::fromUtf8(c.text) : padSentence) << c.boothType;
        EXPECT_EQ(t.panel.showsBadge(), c.badge) << c.boothType;
        EXPECT_EQ(t.panel.showsTestPhotoControls(), c.controls) << c.boothType;
        // The badge and pill texts are checked for each row, including those where the badge is
        // hidden: they follow the connection and not the booth type.
        EXPECT_EQ(t.panel.badgeText(),
                  c.connected ? QStringLiteral("DSLR Connected (Canon EOS R6)") : QStringLiteral("DSLR Not Connected"));
        EXPECT_EQ(t.panel.headerPillText(),
                  c.connected ? QStringLiteral("DSLR connected") : QStringLiteral("DSLR not connected"));
        EXPECT_EQ(t.panel.canCaptureTestPhoto(), c.connected && QString::fromLatin1(c.boothType) == "DSLR");
    }
}

TEST(DevicePreviewPanelModel, TheLiveViewRunsWhileTheCameraIsWantedAndStopsWhenThePanelGoes) {
    DevicePreviewInputs in = inputsFor(QStringLiteral("Mirror"), SettingsTab::camera);
    auto t = std::make_unique<PanelUnderTest>(in);
    t->panel.shown();
    // The start is asked for even though the camera has not reported ready yet, so the panel does
    // not wait for it when it is shown.
    EXPECT_EQ(t->camera.liveViewCalls(), QStringList{QStringLiteral("startLiveView")});

    // A camera that reports ready later starts the live view without leaving the tab.
    t->camera.connect(QStringLiteral("Sim"));
    // Connecting changes both the name and the readiness, but adds just one start. A second one
    // here would mean that the panel also reacts to the name.
    EXPECT_EQ(t->camera.liveViewCalls().size(), 2);
    t->camera.publishFrame(QImage(32, 24, QImage::Format_RGB32));
    EXPECT_EQ(t->panel.cameraRow(), 1);
    EXPECT_FALSE(t->panel.liveFrames()->image().isNull());

    // The same tab redrawn changes nothing; leaving it stops and clears.
    t->panel.setInputs(in);
    EXPECT_EQ(t->camera.liveViewCalls().size(), 2);
    in.tab = SettingsTab::info;
    t->panel.setInputs(in);
    EXPECT_EQ(t->camera.liveViewCalls().last(), QStringLiteral("stopLiveView clear"));
    // The last frame must go with the live view, or coming back to the tab would show an old
    // picture as if it were live.
    EXPECT_TRUE(t->panel.liveFrames()->image().isNull());

    // The start screen with the camera behind it wants the live view; another
    // background stops it.
    in.tab = SettingsTab::interface;
    in.interfaceSub = InterfaceSubSection::startScreen;
    in.interfaceForm.startScreenBackgroundMode = QStringLiteral("camera");
    t->panel.setInputs(in);
    EXPECT_EQ(t->camera.liveViewCalls().last(), QStringLiteral("startLiveView"));
    in.interfaceForm.startScreenBackgroundMode = QStringLiteral("color");
    t->panel.setInputs(in);
    EXPECT_EQ(t->camera.liveViewCalls().last(), QStringLiteral("stopLiveView clear"));

    in.interfaceForm.startScreenBackgroundMode = QStringLiteral("camera");
    t->panel.setInputs(in);
    // Counting from here makes the next checks exact: hiding adds one stop, and the loss of
    // readiness after it adds nothing.
    const qsizetype before = t->camera.liveViewCalls().size();
    t->panel.hidden();
    EXPECT_EQ(t->camera.liveViewCalls().size(), before + 1);
    EXPECT_EQ(t->camera.liveViewCalls().last(), QStringLiteral("stopLiveView clear"));
    t->camera.setReady(false);
    EXPECT_EQ(t->camera.liveViewCalls().size(), before + 1) << "a hidden panel leaves the camera alone";
}

// With the view's pixels given, frames reach the view already scaled to them
// and the camera row follows what the view has; a stop clears at once.
TEST(DevicePreviewPanelModel, LiveFramesComeScaledToTheViewsPixelsAndTheRowFollowsWhatIsShown) {
    PanelUnderTest t(inputsFor(QStringLiteral("DSLR"), SettingsTab::camera), true);
    t.camera.connect(QStringLiteral("Sim"));
    QSignalSpy pixelsChanged(&t.panel, &Panel::liveFramePixelsChanged);
    t.panel.setLiveFramePixels(QSizeF(355.2, 292));
    // Both widths round up to 356, so the second call changes nothing and must not signal. Small
    // shifts in layout would otherwise cause needless rescaling.
    t.panel.setLiveFramePixels(QSizeF(355.9, 292));
    EXPECT_EQ(t.panel.liveFramePixels(), QSize(356, 292)) << "rounded up";
    EXPECT_EQ(pixelsChanged.count(), 1);

    t.camera.publishFrame(QImage(960, 640, QImage::Format_RGB32));
    // With a size given, scaling is not finished when publishFrame returns. The row stays at 2
    // because it follows the frame store, not the camera.
    EXPECT_EQ(t.panel.cameraRow(), 2) << "the view has no frame yet";
    // Attached after the frame was sent but before events are processed, so the one signal counted
    // is the arrival of the scaled frame.
    QSignalSpy cameraChanged(&t.panel, &Panel::cameraChanged);
    ASSERT_TRUE(waitUntil([&] { return t.panel.cameraRow() == 1; }));
    EXPECT_EQ(t.panel.liveFrames()->image().size(), QSize(356, 292));
    EXPECT_EQ(cameraChanged.count(), 1);
    QImage red(960, 640, QImage::Format_RGB32);
    red.fill(Qt::red);
    // These frames are not waited for. Besides showing that the row stays put, they leave work
    // under way for the stop below to discard.
    for (int i = 0; i < 3; ++i) t.camera.publishFrame(red);
    EXPECT_EQ(cameraChanged.count(), 1) << "further frames change no row";

    // Frames being scaled when the live view stops never come back.
    QList<QRgb> shown;
    // Records each change of the store as one number: 0 for a cleared image, otherwise the colour
    // of one pixel. Red frames that arrive late would leave a red entry in the list.
    QObject::connect(t.panel.liveFrames(), &LiveFrameStore::imageChanged, &t.panel, [&] {
        const QImage& image = t.panel.liveFrames()->image();
        shown << (image.isNull() ? 0u : image.pixel(10, 10));
    });
    // The clearing has to take effect within this call, so the row and the store are checked
    // without waiting.
    t.camera.stopLiveView(true);
    EXPECT_EQ(t.panel.cameraRow(), 2);
    EXPECT_TRUE(t.panel.liveFrames()->image().isNull());
    QImage green(960, 640, QImage::Format_RGB32);
    green.fill(Qt::green);
    t.camera.publishFrame(green);
    ASSERT_TRUE(waitUntil([&] { return t.panel.cameraRow() == 1; }));
    // Exactly one clear followed by green: a red entry would be a frame from before the stop, and
    // a second 0 would be a needless clear.
    EXPECT_EQ(shown, (QList<QRgb>{0u, QColor(Qt::green).rgb()}));

    // Pixels that cannot be shown leave frames as the camera sends them.
    for (const QSizeF& bad : {QSizeF(-1, 292), QSizeF(std::numeric_limits<double>::quiet_NaN(), 292), QSizeF()}) {
        // A negative width, a width that is not a number and an invalid size each leave the stored
        // size empty. Frames then skip the scaling and arrive at their full 960 × 640 before
        // publishFrame returns.
        t.panel.setLiveFramePixels(bad);
        EXPECT_TRUE(t.panel.liveFramePixels().isEmpty());
        t.camera.publishFrame(QImage(960, 640, QImage::Format_RGB32));
        EXPECT_EQ(t.panel.liveFrames()->image().size(), QSize(960, 640));
        EXPECT_EQ(t.panel.cameraRow(), 1);
    }
}

TEST(DevicePreviewPanelModel, ABoothTypeOtherThanTheDSLRsStopsTheLiveViewOnShow) {
    PanelUnderTest t(inputsFor(QStringLiteral("dslr"), SettingsTab::camera));
    t.camera.connect(QStringLiteral("Sim"));
    t.panel.shown();
    // The camera is ready and its tab is open, yet showing the panel asks for a stop: this
    // spelling of the type is not the one that uses the DSLR.
    EXPECT_EQ(t.camera.liveViewCalls(), QStringList{QStringLiteral("stopLiveView clear")});
    t.panel.hidden();
    // Nothing was started, so hiding the panel has nothing to stop and the count stays at one.
    EXPECT_EQ(t.camera.liveViewCalls().size(), 1);
}

TEST(DevicePreviewPanelModel, ATestPhotoOpensTheSheetAndANewOneReplacesIt) {
    PanelUnderTest t(inputsFor(QStringLiteral("DSLR"), SettingsTab::camera));
    t.panel.shown();
    t.camera.connect(QStringLiteral("Sim"));
    QImage first(4000, 3000, QImage::Format_RGB32);
    first.fill(Qt::red);
    QImage second(600, 900, QImage::Format_RGB32);
    second.fill(Qt::blue);
    // The scripted camera hands these out in order, one for each capture.
    t.camera.photosToDeliver = {first, second};

    EXPECT_TRUE(t.panel.testPhotoEnabled());
    t.panel.captureTestPhoto();
    // The capture finishes on a later turn, so the state in between can be seen here. The button
    // is off during that time, which keeps a second capture from starting over the first.
    EXPECT_TRUE(t.panel.isCapturingTestPhoto());
    EXPECT_EQ(t.panel.macTestPhotoLabel(), QStringLiteral("Capturing…"));
    EXPECT_EQ(t.panel.testPhotoLabel(), QStringLiteral("Capturing…"));
    EXPECT_FALSE(t.panel.testPhotoEnabled());
    ASSERT_TRUE(waitUntil([&] { return t.panel.isShowingTestPhoto(); }));
    EXPECT_FALSE(t.panel.isCapturingTestPhoto());
    EXPECT_EQ(t.panel.macTestPhotoLabel(), QStringLiteral("Take test photo"));
    EXPECT_EQ(t.panel.testPhoto()->size(), first.size()) << "the photo itself is kept as taken";
    // The photo is 4000 pixels wide and its sheet image 2048, so the two are held apart: the full
    // photo for its true size, the smaller one for drawing. The aspect stays 4000 / 3000 = 4 / 3.
    EXPECT_EQ(t.panel.testPhotoFrame()->image().width(), 2048) << "the sheet shows it at screen size";
    EXPECT_DOUBLE_EQ(t.panel.testPhotoAspect(), 4.0 / 3.0);

    // Closing the sheet must leave the panel ready for another capture.
    t.panel.closeTestPhoto();
    EXPECT_FALSE(t.panel.isShowingTestPhoto());
    t.panel.captureTestPhoto();
    ASSERT_TRUE(waitUntil([&] { return t.panel.isShowingTestPhoto(); }));
    EXPECT_EQ(t.panel.testPhoto()->size(), second.size());
    // The size check above covers the photo, and the blue pixel covers the sheet's image, which is
    // stored separately and could still show the red one.
    EXPECT_EQ(t.panel.testPhotoFrame()->image().pixelColor(0, 0), QColor(Qt::blue));
}

TEST(DevicePreviewPanelModel, ATestPhotoWithNoImageEndsSilently) {
    PanelUnderTest t(inputsFor(QStringLiteral("DSLR"), SettingsTab::camera));
    t.camera.connect(QStringLiteral("Sim"));
    t.panel.captureTestPhoto();  // the camera has nothing to hand out
    // No events are processed in between, so a capture without a photo has to end the waiting
    // state inside the call. Otherwise the button would stay off.
    EXPECT_FALSE(t.panel.isCapturingTestPhoto());
    EXPECT_FALSE(t.panel.isShowingTestPhoto());
    EXPECT_FALSE(t.panel.testPhoto().has_value());
    // The request did reach the camera, so the missing photo is the result of an empty answer and
    // not of a capture that was refused.
    EXPECT_EQ(t.camera.calls.count(QStringLiteral("capturePhoto")), 1);

    // Without the DSLR path no capture is asked for.
    PanelUnderTest pad(inputsFor(QStringLiteral("iPad"), SettingsTab::camera));
    EXPECT_FALSE(pad.panel.testPhotoEnabled());
    // Called although the button is off, to show that the method checks the condition itself and
    // does not rely on the button.
    pad.panel.captureTestPhoto();
    EXPECT_FALSE(pad.panel.isCapturingTestPhoto());
    EXPECT_EQ(pad.camera.calls.count(QStringLiteral("capturePhoto")), 0);
}

TEST(DevicePreviewPanelModel, ATestPhotoThatArrivesAfterThePanelWentIsDropped) {
    // The camera lives outside the block so that it outlasts the panel and can still deliver its
    // photo.
    NamedDSLRCamera camera;
    camera.connect(QStringLiteral("Sim"));
    camera.photosToDeliver = {QImage(40, 30, QImage::Format_RGB32)};
    {
        Panel panel(&camera);
        panel.setInputs(inputsFor(QStringLiteral("DSLR"), SettingsTab::camera));
        // The panel is destroyed right after this call, with the photo still on its way. A
        // completion that used the panel without checking that it exists would touch freed memory.
        panel.captureTestPhoto();
    }
    // The completion runs on a later turn with no panel to show it.
    QCoreApplication::processEvents();
    // A second pass gives work posted during the first one its turn as well.
    QCoreApplication::processEvents();
    // The photo was taken from the list, which shows that the capture really ran and that the test
    // did not pass because nothing happened.
    EXPECT_TRUE(camera.photosToDeliver.isEmpty());
}

namespace {

// Linux keeps one directory per running thread under this path, so counting the entries counts the
// threads of the process, including those Qt started itself.
int threadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

}  // namespace

// Going back and forth between the start screen and the standby screen makes
// and drops a session each time and leaves no thread behind.
TEST(DevicePreviewPanelModel, SwitchingSectionsFiftyTimesLeavesNoThreadBehind) {
    DevicePreviewInputs in = inputsFor(QStringLiteral("iPad"), SettingsTab::interface);
    in.interfaceForm.standbyScreenEnabled = true;
    PanelUnderTest t(in);
    // One visit to a section: the inputs change, a new screen is built, and pending events run
    // while it exists. The screen and its session, if any, are dropped when the lambda returns.
    auto showOnce = [&](InterfaceSubSection sub) {
        in.interfaceSub = sub;
        t.panel.setInputs(in);
        DevicePreviewScreenModel screen;
        screen.setPanel(&t.panel);
        // Only the start screen gets a session, so the alternation creates one and drops it on
        // each round.
        screen.setSession(sub == InterfaceSubSection::startScreen);
        screen.make();
        QCoreApplication::processEvents();
    };
    // One round goes ahead of the measurement. Threads that start on first use and then stay, such
    // as those of the pool, are then part of the baseline and are not taken for leaks.
    showOnce(InterfaceSubSection::startScreen);
    showOnce(InterfaceSubSection::standbyScreen);
    // Waits for pool work still running from that round, so that the baseline is taken in a quiet
    // state.
    QThreadPool::globalInstance()->waitForDone();
    const int baseline = threadCount();
    for (int i = 0; i < 50; ++i) {
        showOnce(InterfaceSubSection::startScreen);
        showOnce(InterfaceSubSection::standbyScreen);
    }
    QThreadPool::globalInstance()->waitForDone();
    // Threads may take a moment to end, so the count is polled instead of read once. It may also
    // fall below the baseline, because idle pool threads expire, hence the comparison with at
    // most. One thread left per round would put it 50 above.
    EXPECT_TRUE(waitUntil([&] { return threadCount() <= baseline; }, 5000)) << threadCount() << " > " << baseline;
}
