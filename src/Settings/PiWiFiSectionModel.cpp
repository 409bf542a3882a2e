/*
 * Turns the state of the bridge's Wi-Fi service into texts, colours and flags for QML, and runs
 * network changes as a coroutine. The status getters compute from what the service holds, and its
 * signals are folded into the single changed() signal that makes bindings read again. A pick fills
 * m_picking, connectPicked settles the name, and switchTo sends it and polls for the outcome. The
 * service is shared with that coroutine, which can outlast the section.
 */
#include "PiWiFiSectionModel.h"

#include "Core/HexColor.h"
#include "Media/QRCodeGenerator.h"
#include "UI/DeviceIdiom.h"
#include "UI/Vorquil.h"

#include <QImage>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

namespace {
constexpr int piWiFiQRPixels = 320;

// Read on each call rather than cached, so the colours below are right as soon as paletteChanged
// makes QML ask again.
bool piWiFiLight() { return DeviceIdiom::macLightPalette(); }
}  // namespace

PiWiFiSectionModel::PiWiFiSectionModel(QObject* parent) : PiWiFiSectionModel(Timing{}, std::nullopt, parent) {}

PiWiFiSectionModel::PiWiFiSectionModel(Timing timing, std::optional<QUrl> base, QObject* parent)
    : QObject(parent), m_timing(timing), m_wifi(std::make_shared<PiWiFiService>(timing.service, std::move(base))) {
    PiWiFiService* wifi = m_wifi.get();
    for (auto signal : {&PiWiFiService::statusChanged, &PiWiFiService::reachableChanged,
                        &PiWiFiService::isScanningChanged, &PiWiFiService::errorChanged}) {
        QObject::connect(wifi, signal, this, &PiWiFiSectionModel::changed);
    }
    // Networks get their own handler because the row model must be filled before changed() makes
    // bindings such as showsOtherNetwork read again.
    QObject::connect(wifi, &PiWiFiService::networksChanged, this, [this] {
        m_networks.setNetworks(m_wifi->networks());
        Q_EMIT changed();
    });
    QObject::connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this,
                     &PiWiFiSectionModel::paletteChanged);
}

PiWiFiSectionModel::~PiWiFiSectionModel() {
    // A change still running keeps the service; nothing of it reaches here.
    m_wifi->disconnect(this);
}

void PiWiFiSectionModel::appear() { m_wifi->refreshStatus(); }

void PiWiFiSectionModel::toggleExpanded() {
    m_expanded = !m_expanded;
    Q_EMIT changed();
    if (m_expanded) m_wifi->refreshStatus();
}

// The order matters: a failed request wins over a status the service may still hold, so stale
// details are not shown as current.
QString PiWiFiSectionModel::body() const {
    if (m_wifi->reachable() == false) return QStringLiteral("unreachable");
    if (m_wifi->status()) return QStringLiteral("status");
    return QStringLiteral("waiting");
}

// Red covers both no status and no connection, green means the internet works, and orange means
// connected without internet.
QColor PiWiFiSectionModel::dotColor() const {
    const std::optional<PiWiFiService::Status>& status = m_wifi->status();
    if (!status || !status->connected) return Vorquil::red();
    if (status->internet) return Vorquil::green();
    return colorFromHex(u"#FF9500");
}

QString PiWiFiSectionModel::statusTitle() const {
    const std::optional<PiWiFiService::Status>& status = m_wifi->status();
    if (!status) return {};
    if (!status->connected) return tr("Not connected to any Wi-Fi");
    return tr("Connected to ") + status->ssid.value_or(tr("a network"));
}

QString PiWiFiSectionModel::statusDetail() const {
    const std::optional<PiWiFiService::Status>& status = m_wifi->status();
    if (!status) return {};
    if (!status->connected) return tr("Printing on this hotspot still works; online sharing needs internet");
    return status->internet ? tr("Internet works") : tr("Connected, but no internet");
}

// The local flag covers the time when a change was started here but the status is absent or does
// not yet say "connecting".
bool PiWiFiSectionModel::showsProgress() const {
    const std::optional<PiWiFiService::Status>& status = m_wifi->status();
    return m_switching || (status && status->state == QLatin1String("connecting"));
}

// The message naming the network exists only during a change started here; one reported by the
// bridge gets the general text.
QString PiWiFiSectionModel::progressText() const { return m_switchMessage.value_or(defaultProgressText()); }

QString PiWiFiSectionModel::failureMessage() const {
    const std::optional<PiWiFiService::Status>& status = m_wifi->status();
    if (!status || status->state != QLatin1String("failed")) return {};
    return status->message.value_or(QString());
}

void PiWiFiSectionModel::setManualSSID(const QString& text) {
    if (text == m_manualSSID) return;
    m_manualSSID = text;
    Q_EMIT changed();
}

void PiWiFiSectionModel::setPassword(const QString& text) {
    if (text == m_password) return;
    m_password = text;
    Q_EMIT changed();
}

QString PiWiFiSectionModel::changeButtonText() const {
    return m_wifi->isScanning() ? tr("Scanning…") : tr("Change Wi-Fi");
}

void PiWiFiSectionModel::checkAgain() { m_wifi->refreshStatus(); }

void PiWiFiSectionModel::changeWiFi() {
    if (m_wifi->isScanning()) return;
    m_wifi->scan();
}

// The index refers to the service's list, which is also what fills the rows, so row 2 on screen is
// entry 2 here. The password is emptied so that one typed for another network is not sent to this
// one.
void PiWiFiSectionModel::pick(int index) {
    const PiWiFiService::Networks& networks = m_wifi->networks();
    if (index < 0 || index >= networks.size()) return;
    m_picking = networks.at(index);
    m_password.clear();
    Q_EMIT changed();
}

void PiWiFiSectionModel::pickOtherNetwork() {
    // "Other network…" is a network with no name that needs a password.
    m_picking = PiWiFiService::Network{QString(), 0, true};
    m_manualSSID.clear();
    m_password.clear();
    Q_EMIT changed();
}

void PiWiFiSectionModel::cancel() {
    m_picking.reset();
    m_password.clear();
    Q_EMIT changed();
}

void PiWiFiSectionModel::connectPicked() {
    if (!m_picking) return;
    // Neither the name nor the password is trimmed.
    const QString name = m_picking->ssid.isEmpty() ? m_manualSSID : m_picking->ssid;
    if (name.isEmpty()) return;
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited.
    switchTo(name);
}

// The name is taken by value because a reference could dangle once the coroutine suspends.
QCoro::Task<void> PiWiFiSectionModel::switchTo(QString name) {
    // Becomes null when the section is destroyed, so it must be tested after each co_await before
    // a member is touched.
    QPointer<PiWiFiSectionModel> self(this);
    // The change runs to its end even if the section goes; it keeps its own
    // reference to the service.
    const std::shared_ptr<PiWiFiService> wifi = m_wifi;
    const Timing timing = m_timing;
    m_switching = true;
    m_switchMessage = tr("Switching to ") + name +
                      tr("… this can take up to a minute. If this device drops off, reconnect it to the print bridge.");
    // Closes the password entry, but m_password has to stay until the connect call below has
    // received it.
    m_picking.reset();
    Q_EMIT changed();

    auto request = wifi->connect(name, m_password);
    co_await request;
    if (self) {
        self->m_password.clear();
        Q_EMIT self->changed();
    }
    // Waiting comes before asking, which gives the bridge time to start the change. A missing
    // status keeps the loop going, as when the device drops off the hotspot. With the default
    // timing, 40 polls at 3 seconds wait at most 120 seconds, plus the time the requests take.
    for (int polls = 0; polls < timing.maxPolls; ++polls) {
        co_await QCoro::sleepFor(timing.pollInterval);
        auto refresh = wifi->refreshStatus();
        co_await refresh;
        const std::optional<PiWiFiService::Status>& status = wifi->status();
        if (status && status->state != QLatin1String("connecting")) break;
    }
    // The fields are reset before changed() goes out, so bindings see the finished state in one
    // step.
    if (self) {
        self->m_switching = false;
        self->m_switchMessage.reset();
        ++self->m_switchesEnded;
        Q_EMIT self->changed();
    }
    wifi->refreshStatus();
}

QVariant PiWiFiSectionModel::qrImage() const {
    return QRCodeGenerator::image(m_wifi->base().toString(), piWiFiQRPixels).value_or(QImage());
}

// Runs the same generation as qrImage, so it is true exactly when that yields a code rather than a
// null image.
bool PiWiFiSectionModel::showsQRCode() const {
    return QRCodeGenerator::image(m_wifi->base().toString(), piWiFiQRPixels).has_value();
}

QString PiWiFiSectionModel::baseURLText() const { return m_wifi->base().toString(); }

QColor PiWiFiSectionModel::primaryColor() { return colorFromHex(piWiFiLight() ? u"#1D1D1F" : u"#F5F5F6"); }
QColor PiWiFiSectionModel::secondaryColor() { return colorFromHex(piWiFiLight() ? u"#6E6E73" : u"#8F8F97"); }
QColor PiWiFiSectionModel::panelColor() { return colorFromHex(piWiFiLight() ? u"#ECECF0" : u"#2A2A2E"); }
QColor PiWiFiSectionModel::fieldColor() { return colorFromHex(piWiFiLight() ? u"#F3F3F3" : u"#141416"); }
QColor PiWiFiSectionModel::connectFill() { return piWiFiLight() ? colorFromHex(u"#1D1D1F") : QColor(Qt::white); }
QColor PiWiFiSectionModel::connectLabel() { return piWiFiLight() ? QColor(Qt::white) : QColor(Qt::black); }

QString PiWiFiSectionModel::unreachableText() {
    return tr("To change the print bridge's Wi-Fi, connect this device to its own Wi-Fi network (Vorquillane-Print…), "
              "then tap Check again. Use this when the venue's Wi-Fi stops working.");
}

QString PiWiFiSectionModel::defaultProgressText() {
    return tr("Switching Wi-Fi… this can take up to a minute. If this device drops off, reconnect it to the print "
              "bridge.");
}
