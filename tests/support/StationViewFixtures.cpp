#include "StationViewFixtures.h"

#include "ViewFixtures.h"

#include "Gallery/StationCodeEntryViewModel.h"
#include "Gallery/StationKioskViewModel.h"
#include "Gallery/StationSettingsViewModel.h"
#include "Model/BoothSettings.h"
#include "Service/APIClient.h"

#include <QCoroTask>

namespace {

bool makeSettingsSheet(ViewFixture& f, const QString& page) {
    f.settings->setEventTitle(QStringLiteral("Summer Gala"));
    f.settings->setSharingStationEnabled(true);
    f.settings->setSharingStationName(QStringLiteral("Lobby"));
    f.settings->setSharingStationDimPercent(40);
    // Saves go nowhere: a closed port on loopback.
    auto* nowhere = new APIClient(QUrl(QStringLiteral("http://127.0.0.1:9/api/v1")));
    auto model = std::make_unique<StationSettingsViewModel>(nowhere, StationSettingsTiming{});
    nowhere->setParent(model.get());
    model->setCode(QStringLiteral("FIXTURE1"));
    model->setSettings(f.settings.get());
    model->setPage(page);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
    f.screenModel = std::move(model);
    return true;
}

}  // namespace

namespace StationViewFixtures {

bool codeEntryError(ViewFixture& f) {
    auto model = std::make_unique<StationCodeEntryViewModel>([](const QString&) { return true; });
    model->setText(QStringLiteral("AB12"));
    model->submit();
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
    f.screenModel = std::move(model);
    return true;
}

bool kioskError(ViewFixture& f) {
    StationKioskViewModel::Dependencies deps;
    deps.forgetCode = [] {};
    // No code: the first load fails without asking anyone.
    auto model = std::make_unique<StationKioskViewModel>(QString(), deps);
    model->load(false);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
    f.screenModel = std::move(model);
    return true;
}

bool settingsStation(ViewFixture& f) { return makeSettingsSheet(f, QStringLiteral("station")); }

bool settingsPrinting(ViewFixture& f) { return makeSettingsSheet(f, QStringLiteral("printing")); }

}  // namespace StationViewFixtures
