/*
 * Each function puts one screen into a chosen state by filling the fixture's properties, the QML
 * file to show where a scene is needed, and its screen model. The sharing and print screens get a
 * real EventStore from storeWithEvent(); the others get the fixture's own settings and a plain
 * QObject as screen model. Some state goes into shared objects, UserDefaults::standard() and
 * PrinterStore::shared(), and not into the fixture.
 */
#include "InEventViewFixtures.h"

#include "ViewFixtures.h"

#include "Booth/CameraController.h"
#include "Core/UserDefaults.h"
#include "Model/BoothSettings.h"
#include "Printing/PrinterStore.h"
#include "Service/EventStore.h"

#include <QTemporaryDir>

namespace InEventViewFixtures {

namespace {

// Path of a QML scene among the test fixtures, used when a screen needs a wrapper to reach its
// state.
QString scene(const char* file) { return QStringLiteral(VQ_FIXTURES_DIR "/scenes/") + QLatin1String(file); }

// A stored event "Summer Gala"; the store becomes the fixture's screen model.
EventStore* storeWithEvent(ViewFixture& f, const std::function<void(BoothEvent&)>& configure) {
    // `configure` edits a local event, so the store sees the changes only through update().
    auto store = std::make_unique<EventStore>();
    BoothEvent event = store->addEvent(QStringLiteral("Summer Gala"));
    configure(event);
    store->update(event);
    EventStore* kept = store.get();
    f.properties.insert(QStringLiteral("store"), QVariant::fromValue<QObject*>(kept));
    f.properties.insert(QStringLiteral("eventID"), event.id.toString(QUuid::WithoutBraces).toUpper());
    // Moving the unique_ptr hands over ownership without moving the store, so `kept` and the
    // "store" property stay valid while the fixture holds it.
    f.screenModel = std::move(store);
    return kept;
}

}  // namespace

// The keyboard setting is written for both values of `compact`, so a compact prompt made earlier
// does not carry over to a later regular one.
bool passcode(ViewFixture& f, bool compact, int wrongTries) {
    UserDefaults::standard().setValue(QStringLiteral("touchKeyboard"), compact);
    f.settings->setSettingsPasscode(QStringLiteral("2468"));
    f.properties.insert(QStringLiteral("settings"), QVariant::fromValue<QObject*>(f.settings.get()));
    f.properties.insert(QStringLiteral("title"), QStringLiteral("Exit Event"));
    // With no wrong tries `f.view` stays as the caller set it; otherwise the scene takes the count
    // as a property.
    if (wrongTries > 0) {
        f.view = scene("PasscodePromptTries.qml");
        f.properties.insert(QStringLiteral("wrongTries"), wrongTries);
    }
    // Not a session view.
    f.screenModel = std::make_unique<QObject>();
    return true;
}

// Without `exitChoice` the view set by the caller is kept, which shows the menu's first screen.
bool quickActions(ViewFixture& f, bool exitChoice) {
    if (exitChoice) f.view = scene("QuickActionsExitChoice.qml");
    f.properties.insert(QStringLiteral("settings"), QVariant::fromValue<QObject*>(f.settings.get()));
    f.properties.insert(QStringLiteral("isBoothOpen"), true);
    f.screenModel = std::make_unique<QObject>();
    return true;
}

bool gestureHint(ViewFixture& f) {
    f.view = scene("GestureHintOverPicture.qml");
    f.screenModel = std::make_unique<QObject>();
    return true;
}

bool inEventSettings(ViewFixture& f, int tab) {
    f.view = scene("InEventSettingsUnlocked.qml");
    // These settings are set on the fixture's own settings object, which the overlay then receives
    // as "settings".
    f.settings->setGalleryButtonMode(QStringLiteral("device"));
    f.settings->setInEventMenuGalleryButtons(true);
    f.settings->setPrintAutomatically(true);
    f.properties.insert(QStringLiteral("settings"), QVariant::fromValue<QObject*>(f.settings.get()));
    f.properties.insert(QStringLiteral("camera"), QVariant::fromValue<QObject*>(f.camera.get()));
    f.properties.insert(QStringLiteral("isBoothOpen"), true);
    f.properties.insert(QStringLiteral("tab"), tab);
    f.screenModel = std::make_unique<QObject>();
    return true;
}

bool sharingSettings(ViewFixture& f, bool linked) {
    // With `linked` false the service id is left as addEvent() made it.
    storeWithEvent(f, [linked](BoothEvent& event) {
        event.sharingOptions = {SharingOption::email, SharingOption::qrCode, SharingOption::print};
        if (linked) event.serverID = QStringLiteral("evt_summer_gala");
    });
    return true;
}

// Role 0 calibrates the main printer and any other value the secondary one. "Photo Studio" is
// saved as the main printer in both cases, so for another role the calibration is set without a
// printer being saved here.
bool printSettings(ViewFixture& f, int role, double scale) {
    storeWithEvent(f, [](BoothEvent& event) { event.printAutomatically = true; });
    PrinterStore& printers = PrinterStore::shared();
    printers.save(QStringLiteral("Photo Studio"), std::nullopt, PrinterRole::main);
    PrinterCalibration calibration;
    calibration.scale = scale;
    printers.setCalibration(calibration, role == 0 ? PrinterRole::main : PrinterRole::secondary);
    // Only a role other than 0 needs the scene, which takes the role as a property.
    if (role != 0) {
        f.view = scene("PrintSettingsRole.qml");
        f.properties.insert(QStringLiteral("role"), role);
    }
    return true;
}

}  // namespace InEventViewFixtures
