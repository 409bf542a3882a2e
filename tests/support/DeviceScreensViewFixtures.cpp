/*
 * Fills a ViewFixture with what a device screen binds to, either a view model, a store or plain
 * values, and leaves whatever keeps them alive in `screenModel`. The event screens each make a
 * fresh EventStore, put the same gala event in it and hang the view model on that store, so one
 * release frees the lot. The palette switch and the main printer's calibration are shared by the
 * whole process, so handlers on the owner's destroyed signal put them back. A fixture should
 * therefore be released before the next one is built, or its handlers undo the newer picture's
 * settings.
 */
#include "DeviceScreensViewFixtures.h"

#include "Operator/EventActionSheetViewModel.h"
#include "Operator/EventMenuViewModel.h"
#include "Operator/EventPrinterSectionModel.h"
#include "Operator/LaunchEventFlowViewModel.h"
#include "Printing/PrinterStore.h"
#include "Service/EventStore.h"
#include "UI/DeviceIdiom.h"
#include "ViewFixtures.h"

namespace DeviceScreensViewFixtures {

namespace {

// The fields are set on a local copy, so the update at the end is what brings them into the store.
// The returned copy carries the same id, which callers use to point a screen at the stored event.
BoothEvent addGala(EventStore& store, bool managed) {
    BoothEvent event = store.addEvent(QStringLiteral("Summer Gala"));
    event.startTitle = QStringLiteral("Summer Gala 2026");
    event.startSubtitle = QStringLiteral("Tap a mode to start");
    event.captureModes = {CaptureMode::photo, CaptureMode::gif, CaptureMode::video};
    event.sharingOptions = {SharingOption::email, SharingOption::qrCode, SharingOption::print};
    event.backgroundStartColorHex = QStringLiteral("#FF7E5F");
    event.backgroundEndColorHex = QStringLiteral("#3D0C02");
    event.titleFont = BrandFont::serif;
    event.gifFrameCount = 6;
    event.videoLengthSeconds = 15;
    if (managed) event.serverID = QStringLiteral("evt_summer_gala");
    store.update(event);
    return event;
}

// The palette for this picture; the switch goes back off with `owner`.
void usePalette(QObject& owner, bool light) {
    // Takes effect at once, not at render time. The handler sets false rather than the value found
    // here, so the dark palette is the resting state between fixtures.
    DeviceIdiom::setMacLightPalette(light);
    QObject::connect(&owner, &QObject::destroyed, [] { DeviceIdiom::setMacLightPalette(false); });
}

// Builds the whole sheet whichever tab is asked for; printerSection relies on that to borrow one
// part of it.
bool makeActionSheet(ViewFixture& f, SheetTab tab, bool managed, bool light) {
    auto store = std::make_unique<EventStore>();
    const BoothEvent event = addGala(*store, managed);
    usePalette(*store, light);
    // A calibration the preview shows off-centre.
    PrinterCalibration calibration;
    calibration.scale = 80;
    calibration.horizontalOffset = 10;
    // Goes to the shared PrinterStore, not to this fixture's EventStore, which is why it needs a
    // reset of its own below.
    PrinterStore::shared().setCalibration(calibration, PrinterRole::main);
    auto* model = new EventActionSheetViewModel(store.get(), event.id, nullptr, store.get());
    // The header's SheetTab is mapped by hand to the model's ActionTab. The last branch catches
    // everything that is not start or capture, so a new tab needs its own branch here.
    model->setTab(tab == SheetTab::start ? ActionTab::start
                  : tab == SheetTab::capture ? ActionTab::capture
                                             : ActionTab::actions);
    // Qt emits destroyed before it deletes an object's children, so the calibration is reset while
    // child models still exist.
    QObject::connect(store.get(), &QObject::destroyed,
                     [] { PrinterStore::shared().resetCalibration(PrinterRole::main); });
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    // Moving the unique_ptr leaves the store at the same address, so the raw pointers handed out
    // above stay valid.
    f.screenModel = std::move(store);
    return true;
}

}  // namespace

// Captures its arguments by value, so the callable can be kept in a table and run later; no store
// or model exists until then.
std::function<bool(ViewFixture&)> actionSheet(SheetTab tab, bool managed, bool light) {
    return [=](ViewFixture& f) { return makeActionSheet(f, tab, managed, light); };
}

// Builds the full light sheet, then puts its printer model under the same "model" key, which
// replaces the sheet. The sheet itself lives on with the store, and so does the printer model
// taken from it.
bool printerSection(ViewFixture& f) {
    if (!makeActionSheet(f, SheetTab::actions, false, true)) return false;
    auto* sheet = qobject_cast<EventActionSheetViewModel*>(f.properties.value(QStringLiteral("model")).value<QObject*>());
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(sheet->printer()));
    f.properties.insert(QStringLiteral("width"), 420);
    return true;
}

bool launchFlow(ViewFixture& f, bool light) {
    auto store = std::make_unique<EventStore>();
    BoothEvent event = addGala(*store, false);
    // Empties the three modes addGala chose and stores the event again, so the copy given to the
    // model and the one in the store agree.
    event.captureModes.clear();
    store->update(event);
    usePalette(*store, light);
    auto* model = new LaunchEventFlowViewModel(event, nullptr, store.get());
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    f.screenModel = std::move(store);
    return true;
}

// Sets no palette, so it is drawn in whichever one is current.
bool eventMenu(ViewFixture& f) {
    auto store = std::make_unique<EventStore>();
    const BoothEvent event = addGala(*store, false);
    auto* model = new EventMenuViewModel(event, store.get());
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    f.screenModel = std::move(store);
    return true;
}

bool captureSettings(ViewFixture& f, bool managed) {
    auto store = std::make_unique<EventStore>();
    const BoothEvent event = addGala(*store, managed);
    f.properties.insert(QStringLiteral("store"), QVariant::fromValue<QObject*>(store.get()));
    // QUuid writes lower case with braces by default; this gives the bare upper-case form, such as
    // 0A1B2C3D-..., as the screen's id.
    f.properties.insert(QStringLiteral("eventID"), event.id.toString(QUuid::WithoutBraces).toUpper());
    f.screenModel = std::move(store);
    return true;
}

bool toggle(ViewFixture& f, bool on) {
    f.properties.insert(QStringLiteral("text"), QStringLiteral("Show Gallery Button"));
    f.properties.insert(QStringLiteral("isOn"), on);
    f.properties.insert(QStringLiteral("width"), 320);
    // A plain view: no model of its own, and not the session's either. Drawn
    // in the light palette, where the on track is dark.
    auto guard = std::make_unique<QObject>();
    // The guard exists to be destroyed: its end is what switches the palette back.
    usePalette(*guard, true);
    f.screenModel = std::move(guard);
    return true;
}

}  // namespace DeviceScreensViewFixtures
