#include "ShellViewFixtures.h"

#include "App/VorquillaneApp.h"
#include "Model/BoothEvent.h"
#include "Operator/AppShellModel.h"
#include "ScriptedHttpPeer.h"
#include "Service/AuthService.h"
#include "Service/EventStore.h"
#include "ViewFixtures.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace ShellViewFixtures {

namespace {

// A cover: a diagonal gradient, 1200 × 800, as JPEG bytes.
QByteArray coverJpeg(QColor from, QColor to) {
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1200, 800);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// Everything the shell's fixtures own, destroyed in reverse order.
class ShellObjects : public QObject {
public:
    std::unique_ptr<ScriptedHttpPeer> peer;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<VorquillaneApp> app;
    std::unique_ptr<AppShellModel> shell;
    ~ShellObjects() override {
        shell.reset();
        app.reset();
        auth.reset();
        peer.reset();
    }
};

std::unique_ptr<ScriptedHttpPeer> coverPeer(bool pictures) {
    const QByteArray warm = coverJpeg(QColor(0xE8, 0x9F, 0x71), QColor(0x3D, 0x5A, 0x80));
    return std::make_unique<ScriptedHttpPeer>([warm, pictures](const ScriptedHttpPeer::Request&) {
        return pictures ? ScriptedHttpPeer::reply(200, warm, "image/jpeg")
                        : ScriptedHttpPeer::reply(404, "<html>gone</html>", "text/html");
    });
}

}  // namespace

void makeShell(ViewFixture& f, const Options& options, bool forShell) {
    auto objects = std::make_unique<ShellObjects>();
    if (options.servedCovers) objects->peer = coverPeer(true);
    objects->auth = std::make_unique<AuthService>();
    objects->auth->setAccountDisplayName(QStringLiteral("Demo Booth"));
    objects->app = std::make_unique<VorquillaneApp>(objects->auth.get());
    if (options.events) {
        const QDate today = QDate::currentDate();
        const auto event = [&](const char* name, std::optional<QDate> date, bool cover) {
            BoothEvent e = BoothEvent::make(QString::fromUtf8(name));
            if (date) e.eventDate = QDateTime(*date, QTime(18, 0));
            e.serverID = QStringLiteral("srv-") + QString::fromUtf8(name).left(4);
            if (cover && objects->peer) e.coverImageUrl = objects->peer->origin() + QStringLiteral("/cover.jpg");
            return e;
        };
        objects->app->eventStore()->setEvents({
            event("Spring Gala", today.addDays(12), true),
            event("Riverside Wedding", today.addDays(3), true),
            event("Office party", today, false),
            event("Product launch — keynote hall", today.addDays(40), true),
            event("Untitled booking", std::nullopt, false),
            event("Winter Ball", today.addDays(-3), true),
            event("Summer Fair", today.addMonths(-5), false),
        });
    }
    if (options.syncError)
        objects->app->eventStore()->setSyncError(QStringLiteral("The Internet connection appears to be offline."));
    f.properties.insert(QStringLiteral("app"), QVariant::fromValue(objects->app.get()));
    if (forShell) {
        objects->shell = std::make_unique<AppShellModel>();
        objects->shell->setApp(objects->app.get());
        objects->shell->setShowAccountMenu(options.accountMenu);
        f.properties.insert(QStringLiteral("model"), QVariant::fromValue(objects->shell.get()));
    } else if (!options.searchQuery.isEmpty()) {
        f.properties.insert(QStringLiteral("searchQuery"), options.searchQuery);
    }
    f.screenModel = std::move(objects);
}

void makeRetryingImage(ViewFixture& f, bool loads) {
    auto objects = std::make_unique<ShellObjects>();
    objects->peer = coverPeer(loads);
    f.properties.insert(QStringLiteral("url"), QUrl(objects->peer->origin() + QStringLiteral("/cover.jpg")));
    f.screenModel = std::move(objects);
}

}  // namespace ShellViewFixtures
