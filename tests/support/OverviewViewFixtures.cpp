/*
 * Builds the models behind three operator views from fixed data, so that a render or a load test
 * gets the same content each time, apart from the event date, which is counted from today. Each
 * function fills `f.properties` with raw pointers the view binds to, and moves the object that
 * owns those models into `f.screenModel`. The view must therefore not outlive `f.screenModel`.
 */
#include "OverviewViewFixtures.h"

#include "ViewFixtures.h"

#include "Operator/EventAnalyticsTabModel.h"
#include "Operator/EventDashboardViewModel.h"
#include "Operator/EventHeroCardModel.h"
#include "Operator/EventOverviewTabModel.h"
#include "Operator/OfflineBannerModel.h"
#include "Printing/PrinterStore.h"
#include "Service/EventStore.h"
#include "Service/NetworkStatus.h"

#include <QUrl>

namespace OverviewViewFixtures {

namespace {

// In both breakdowns the first number is the total of the other four: 812 + 96 + 240 + 100 = 1248
// captures and 310 + 12 + 180 + 28 = 530 shares. Keep the sums right when changing one.
EventAnalytics overviewFixtureNumbers() {
    EventAnalytics numbers;
    numbers.captures = {1248, 812, 96, 240, 100};
    numbers.digitalShares = {530, 310, 12, 180, 28};
    numbers.copiesPrinted = 406;
    numbers.webShares = 75;
    numbers.webViews = 2210;
    numbers.downloads = 388;
    return numbers;
}

// Owns what the view's models point at.
struct OverviewFixtureObjects : QObject {
    EventStore store;
    PrinterStore printers;
    NetworkStatus network{QUrl(QStringLiteral("http://127.0.0.1:9"))};
};

}  // namespace

bool overview(ViewFixture& f) {
    auto objects = std::make_unique<OverviewFixtureObjects>();
    BoothEvent event = objects->store.addEvent(QStringLiteral("Summer Gala"));
    event.boothType = QStringLiteral("Mirror");
    event.eventDate = QDateTime::currentDateTime().addDays(3);
    event.mediaCount = 1248;
    // `event` is a copy of what the store returned, so the changes above reach the store only
    // through this call.
    objects->store.update(event);
    auto* dashboard = new EventDashboardViewModel(objects.get());
    dashboard->open(&objects->store, event, {});
    auto* model = new EventOverviewTabModel(&objects->store, &objects->printers, objects.get());
    model->setEvent(event);
    model->setAnalytics(overviewFixtureNumbers());
    model->setGalleryLink(QStringLiteral("https://gallery.example/summer-gala"));
    QList<EventMedia> media;
    for (int i = 0; i < 6; ++i) {
        EventMedia item;
        item.id = QStringLiteral("capture-%1").arg(i);
        item.mediaType = i == 2 ? QStringLiteral("video") : QStringLiteral("photo");
        item.url = QStringLiteral("http://127.0.0.1:9/%1.jpg").arg(i);
        // Minutes run from 10 to 15, always two digits, so the time stays valid ISO 8601 and each
        // capture is a minute later than the one before.
        item.createdAt = QStringLiteral("2026-06-13T18:%1:00Z").arg(10 + i);
        media.append(item);
    }
    model->setMedia(media);
    f.properties.insert(QStringLiteral("dashboard"), QVariant::fromValue<QObject*>(dashboard));
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    // Moving the pointer leaves the objects where they are, so the addresses put into `properties`
    // above stay good.
    f.screenModel = std::move(objects);
    return true;
}

bool heroCard(ViewFixture& f, const QString& boothType, bool past, const QString& phone, bool large, bool wide,
              int width) {
    auto model = std::make_unique<EventHeroCardModel>();
    model->setBoothType(boothType);
    model->setIsPast(past);
    model->setSupportPhone(phone);
    model->setLarge(large);
    model->setWide(wide);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get()));
    // The size flags go to the view as well as to the model; the two must agree.
    f.properties.insert(QStringLiteral("large"), large);
    f.properties.insert(QStringLiteral("wide"), wide);
    f.properties.insert(QStringLiteral("width"), width);
    f.screenModel = std::move(model);
    return true;
}

// State 2, like any value besides 0 and 1, is online and gets no setAnalytics() call at all.
bool analytics(ViewFixture& f, int state) {
    auto objects = std::make_unique<OverviewFixtureObjects>();
    objects->network.setIsOnline(state != 1);
    auto* model = new EventAnalyticsTabModel(&objects->store, &objects->network, objects.get());
    BoothEvent event;
    event.name = QStringLiteral("Summer Gala");
    event.boothType = QStringLiteral("DSLR");
    model->setEvent(event);
    if (state == 0) model->setAnalytics(overviewFixtureNumbers());
    if (state == 1) {
        EventAnalytics waiting;
        // Totals first here too: 2 + 0 + 1 + 0 = 3.
        waiting.captures = {3, 2, 0, 1, 0};
        waiting.digitalShares = {2, 2, 0, 0, 0};
        waiting.copiesPrinted = 3;
        model->setAnalytics(waiting);
    }
    auto* banner = new OfflineBannerModel(&objects->network, objects.get());
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(model));
    f.properties.insert(QStringLiteral("bannerModel"), QVariant::fromValue<QObject*>(banner));
    f.screenModel = std::move(objects);
    return true;
}

}  // namespace OverviewViewFixtures
