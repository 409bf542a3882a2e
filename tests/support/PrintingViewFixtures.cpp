#include "PrintingViewFixtures.h"

#include "PrintBridgeProcess.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Settings/StationPrintingHostModel.h"
#include "Service/EventStore.h"
#include "Settings/PiWiFiSectionModel.h"

namespace PrintingViewFixtures {

namespace {

// The section's model and the bridge it talks to, dropped together.
class BridgeSectionHolder : public QObject {
public:
    PrintBridgeProcess bridge;
    std::unique_ptr<PiWiFiSectionModel> model;
};

}  // namespace

bool makeBridgeSection(ViewFixture& f, const QJsonObject& controls, bool scan, int pick) {
    auto holder = std::make_unique<BridgeSectionHolder>();
    if (!holder->bridge.isRunning() || !holder->bridge.setControls(controls)) return false;
    PiWiFiSectionModel::Timing timing;
    timing.service.request = std::chrono::milliseconds(1500);
    holder->model = std::make_unique<PiWiFiSectionModel>(timing, QUrl(holder->bridge.origin()));
    PiWiFiSectionModel* model = holder->model.get();
    model->toggleExpanded();
    if (!waitUntil([model] { return model->body() != QLatin1String("waiting"); }, 5000)) return false;
    if (scan) {
        model->changeWiFi();
        if (!waitUntil([model] { return !model->isScanning(); }, 5000)) return false;
    }
    if (pick >= 0) model->pick(pick);
    f.properties.clear();
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    f.screenModel = std::move(holder);
    return true;
}

bool makeBridgeSectionWaiting(ViewFixture& f) {
    auto holder = std::make_unique<BridgeSectionHolder>();
    if (!holder->bridge.isRunning() || !holder->bridge.setControls({{QStringLiteral("status"), QStringLiteral("stall")}}))
        return false;
    // Long enough that the picture is taken before the request gives up.
    PiWiFiSectionModel::Timing timing;
    timing.service.request = std::chrono::milliseconds(120000);
    holder->model = std::make_unique<PiWiFiSectionModel>(timing, QUrl(holder->bridge.origin()));
    holder->model->toggleExpanded();
    f.properties.clear();
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(holder->model.get()));
    f.screenModel = std::move(holder);
    return true;
}

bool makeBridgeSectionSwitching(ViewFixture& f) {
    // The bridge takes ten minutes to change networks, so it stays "connecting".
    if (!makeBridgeSection(f, {{QStringLiteral("switchMs"), 600000}}, true, 2)) return false;
    auto* model = f.properties.value(QStringLiteral("model")).value<QObject*>();
    auto* section = qobject_cast<PiWiFiSectionModel*>(model);
    if (!section || section->pickingName() != QLatin1String("Cafe-Open")) return false;
    section->connectPicked();
    return waitUntil([section] { return section->showsProgress(); }, 5000);
}

bool makeStationPrintingWithoutCode(ViewFixture& f) {
    EventStore::clearStationCode();
    auto* model = new StationPrintingHostModel();
    f.properties.clear();
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    f.screenModel.reset(model);
    return true;
}

}  // namespace PrintingViewFixtures
