// Every QML singleton of the module must be the very object C++ reaches
// through shared(): C++ changes what the screens show through it.

#include "Guest/SurveyControlMeasures.h"
#include "Guest/TouchKeyboardSetting.h"
#include "InlineQmlView.h"
#include "Platform/WiFiJoinService.h"
#include "Printing/PrintPanelModel.h"
#include "Printing/PrintProgress.h"
#include "Printing/PrinterHealthMonitor.h"
#include "UI/AppTheme.h"
#include "UI/Brand.h"
#include "UI/DeviceIdiom.h"
#include "UI/EventIcon.h"
#include "UI/EventUI.h"
#include "UI/Fonts.h"
#include "UI/KitColors.h"
#include "UI/KitShapes.h"
#include "UI/MacFullWindowPresenter.h"
#include "UI/MaterialM.h"
#include "UI/SolarIconLibrary.h"
#include "UI/TimelineSpeedIconModel.h"
#include "UI/UltraThinMaterialModel.h"
#include "UI/Vorquil.h"

#include <gtest/gtest.h>

namespace {

// Checks that QML and C++ work on one and the same object for each listed singleton, and that QML
// bindings follow a palette switch made from C++. A table pairs each QML name with a function
// returning the C++ object. The first test builds the source of one QML item from that table,
// reads its properties back and compares pointers. The second keeps one item alive while it flips
// the palette through DeviceIdiom, reading the same colour properties after each flip.
struct Singleton {
    const char* name;
    QObject* (*shared)();
};

// Gives each singleton's accessor the same signature, so that their addresses fit in one table.
// The conversion to QObject* happens here and needs the full definition of T, hence the many
// includes.
template <class T>
QObject* sharedOf() {
    // This takes the address of the object shared() returns, not of the function itself.
    return &T::shared();
}

// Each name is pasted into QML source, so it must be exactly the name the QML module registers. A
// singleton left out of this table is not checked.
const Singleton kSingletons[] = {
    {"SurveyControlMeasures", sharedOf<SurveyControlMeasures>},
    {"TouchKeyboardSetting", sharedOf<TouchKeyboardSetting>},
    {"WiFiJoinService", sharedOf<WiFiJoinService>},
    {"PrintPanelModel", sharedOf<PrintPanelModel>},
    {"PrintProgress", sharedOf<PrintProgress>},
    {"PrintErrorReporter", sharedOf<PrintErrorReporter>},
    {"PrinterHealthMonitor", sharedOf<PrinterHealthMonitor>},
    {"AppTheme", sharedOf<AppTheme>},
    {"Brand", sharedOf<Brand>},
    {"DeviceIdiom", sharedOf<DeviceIdiom>},
    {"EventIcon", sharedOf<EventIcon>},
    {"EventUI", sharedOf<EventUI>},
    {"Fonts", sharedOf<Fonts>},
    {"KitColors", sharedOf<KitColors>},
    {"KitShapes", sharedOf<KitShapes>},
    {"MacFullWindowPresenter", sharedOf<MacFullWindowPresenter>},
    {"MaterialM", sharedOf<MaterialM>},
    {"SolarIconLibrary", sharedOf<SolarIconLibrary>},
    {"TimelineSpeedIconModel", sharedOf<TimelineSpeedIconModel>},
    {"UltraThinMaterialModel", sharedOf<UltraThinMaterialModel>},
    {"Vorquil", sharedOf<Vorquil>},
};

}  // namespace

TEST(QmlSingletons, QmlSeesTheSameInstanceAsCpp) {
    // Brand, for example, becomes the line "property var sBrand: Brand". The leading s is needed
    // because a QML property name cannot start with a capital letter.
    QByteArray qml = "import QtQuick\nimport Vorquillane\nItem {\n";
    for (const Singleton& singleton : kSingletons)
        qml += QByteArray("    property var s") + singleton.name + ": " + singleton.name + "\n";
    qml += "}\n";

    InlineQmlView view;
    ASSERT_TRUE(view.create(qml, 10, 10));
    for (const Singleton& singleton : kSingletons) {
        // A property that is missing or holds no object reads as null here, which fails the
        // comparison instead of crashing.
        QObject* seen = view.object->property((QByteArray("s") + singleton.name).constData()).value<QObject*>();
        EXPECT_EQ(seen, singleton.shared()) << singleton.name;
    }
}

TEST(QmlSingletons, BindingsToSwitchedColoursFollowTheLightPaletteSwitch) {
    InlineQmlView view;
    ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\nItem {\n"
                            "    property color page: AppTheme.background\n"
                            "    property color text: AppTheme.textPrimary\n"
                            "    property color ink: Vorquil.ink\n"
                            "    property color card: MaterialM.card\n"
                            "}\n",
                            10, 10));
    // Reads the property afresh at each call. Nothing waits between a switch and a read, so the
    // bindings must have updated by the time the setter returns.
    const auto read = [&](const char* name) { return view.object->property(name).value<QColor>(); };
    const auto hex = [](const char* text) { return QColor(QString::fromLatin1(text)); };
    // The palette is set through a static call and not through this view, so the starting state is
    // set here and not assumed.
    DeviceIdiom::setMacLightPalette(false);
    EXPECT_EQ(read("page"), hex("#0A0A0B"));
    EXPECT_EQ(read("text"), hex("#F5F5F6"));
    DeviceIdiom::setMacLightPalette(true);
    EXPECT_EQ(read("page"), hex("#F5F5F7"));
    EXPECT_EQ(read("text"), hex("#1D1D1F"));
    EXPECT_EQ(read("ink"), hex("#1D1D1F"));
    EXPECT_EQ(read("card"), QColor(Qt::white));
    // Switching back shows that the bindings survive more than one change, and leaves the light
    // palette off at the end.
    DeviceIdiom::setMacLightPalette(false);
    EXPECT_EQ(read("text"), hex("#F5F5F6"));
    EXPECT_EQ(read("card"), hex("#1C1C1E"));
}
