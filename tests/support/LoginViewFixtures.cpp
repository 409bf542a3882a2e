#include "LoginViewFixtures.h"

#include "QuickClientTiming.h"
#include "ScriptedHttpPeer.h"
#include "ViewFixtures.h"
#include "WaitUntil.h"

#include "Model/AppBranding.h"
#include "Operator/AccountMenuModel.h"
#include "Operator/LoginViewModel.h"
#include "Operator/ResetPasswordModel.h"
#include "Service/APIClient.h"
#include "Service/AppBrandingService.h"
#include "Service/AuthService.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace LoginViewFixtures {

namespace {

using namespace std::chrono_literals;

// A made-up logo: a rounded gradient badge with a ring, 480 × 200, as PNG.
QByteArray logoPng() {
    QImage image(480, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 480, 200);
    gradient.setColorAt(0, QColor(0xF2, 0x6B, 0x3A));
    gradient.setColorAt(1, QColor(0x7A, 0x3C, 0xE8));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRect(image.rect());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 18));
    painter.drawEllipse(QPointF(100, 100), 55, 55);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(190, 70, 240, 60), 30, 30);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

AppBranding brandingFor(std::optional<QString> url) {
    AppBranding branding;
    branding.mode = QStringLiteral("light");
    branding.showImage = url.has_value();
    branding.imageUrlLight = std::move(url);
    branding.imageSizeLight = 80;
    branding.borderColorLight = QStringLiteral("#FFFFFF");
    branding.borderWidthLight = 2;
    branding.cornerRadiusLight = 16;
    return branding;
}

// Everything a fixture owns; children go in the order they were made.
class LoginObjects : public QObject {};

}  // namespace

bool make(ViewFixture& f, State state) {
    auto* objects = new LoginObjects;
    f.screenModel.reset(objects);
    const QByteArray logo = logoPng();
    auto* peer = new ScriptedHttpPeer([logo](const ScriptedHttpPeer::Request& request) {
        if (request.target.endsWith("/logo.png")) return ScriptedHttpPeer::reply(200, logo, "image/png");
        if (request.target.endsWith("/auth/forgot-password")) return ScriptedHttpPeer::reply(200, R"({"ok":true})");
        return ScriptedHttpPeer::reply(401, R"({"error":"Incorrect e-mail address or password."})");
    });
    peer->setParent(objects);
    auto* client = new APIClient(QUrl(peer->origin() + QStringLiteral("/api/v1")), quickClientTiming(5000ms), objects);

    if (state == State::resetSent) {
        auto* reset = new ResetPasswordModel(objects, client);
        reset->setEmail(QStringLiteral("ops@example.com"));
        reset->sendResetLink();
        if (!waitUntil([reset] { return !reset->sending(); }, 10000) || !reset->sent()) return false;
        f.properties.insert(QStringLiteral("model"), QVariant::fromValue(reset));
        return true;
    }

    auto* auth = new AuthService(objects, client);
    auth->signInRetryDelay = 10ms;
    if (state == State::accountMenuLight || state == State::accountMenuDark) {
        auth->setAccountDisplayName(QStringLiteral("demo booth"));
        auth->setAccountEmail(QStringLiteral("demo@example.com"));
        auto* menu = new AccountMenuModel(objects, auth);
        menu->setLight(state == State::accountMenuLight);
        f.properties.insert(QStringLiteral("model"), QVariant::fromValue(menu));
        return true;
    }
    auto* branding = new AppBrandingService(nullptr, objects);
    branding->setBranding(
        brandingFor(state == State::branding ? std::optional(peer->origin() + QStringLiteral("/logo.png")) : std::nullopt));
    auto* model = new LoginViewModel(objects, auth, branding);
    if (state == State::error) {
        model->setEmail(QStringLiteral("ops@example.com"));
        model->setPassword(QStringLiteral("not the password"));
        model->signIn();
        if (!waitUntil([model] { return !model->isSigningIn(); }, 30000) || model->errorMessage().isEmpty())
            return false;
    }
    if (state == State::lampMode) model->setShowLampMode(true);
    f.properties.insert(QStringLiteral("model"), QVariant::fromValue(model));
    return true;
}

}  // namespace LoginViewFixtures
