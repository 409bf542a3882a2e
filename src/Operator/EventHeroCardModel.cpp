/*
 * Derives everything the header card shows from five inputs, with no cached results. Because one
 * input can affect many outputs, all setters share a single change signal, sent only on a real
 * change. A finished event takes precedence over the booth type in the kicker, headline and
 * control, and the booth type then separates events run on another device from those started here.
 * The layout numbers depend only on the large and wide flags.
 */
#include "Operator/EventHeroCardModel.h"

#include "Model/EventDeviceSupport.h"

#include <QDesktopServices>
#include <QLocale>

#include <limits>

EventHeroCardModel::EventHeroCardModel(QObject* parent) : QObject(parent) {}

void EventHeroCardModel::setBoothType(const QString& type) {
    if (m_boothType == type) return;
    m_boothType = type;
    Q_EMIT changed();
}

void EventHeroCardModel::setIsPast(bool past) {
    if (m_isPast == past) return;
    m_isPast = past;
    Q_EMIT changed();
}

void EventHeroCardModel::setSupportPhone(const QString& phone) {
    if (m_supportPhone == phone) return;
    m_supportPhone = phone;
    Q_EMIT changed();
}

void EventHeroCardModel::setLarge(bool large) {
    if (m_large == large) return;
    m_large = large;
    Q_EMIT changed();
}

void EventHeroCardModel::setWide(bool wide) {
    if (m_wide == wide) return;
    m_wide = wide;
    Q_EMIT changed();
}

// The past check comes first, so a finished "360" event names no device and its control becomes
// the gallery button. The match is exact: "ipad" would count as startable here.
std::optional<QString> EventHeroCardModel::runsOnAnotherDevice() const {
    if (m_isPast) return std::nullopt;
    if (m_boothType == QLatin1String("360") || m_boothType == QLatin1String("iPad"))
        return EventDeviceSupport::elsewhere(m_boothType);
    return std::nullopt;
}

QString EventHeroCardModel::kicker() const {
    if (m_isPast) return tr("EVENT FINISHED");
    // Upper-casing with the C locale keeps the result the same on every system; Turkish rules
    // would turn "i" into a dotted capital.
    if (const std::optional<QString> device = runsOnAnotherDevice())
        return tr("RUN THIS ON %1").arg(QLocale::c().toUpper(*device));
    return tr("READY TO RUN ON THIS COMPUTER");
}

QString EventHeroCardModel::headline() const {
    if (m_isPast) return tr("Send the gallery to your client");
    return tr("%1 booth").arg(m_boothType);
}

// kicker() tests in this same order; keep the two in step, or the card's text and its control
// would disagree.
EventHeroCardModel::Control EventHeroCardModel::control() const {
    if (m_isPast) return Control::sendGallery;
    if (runsOnAnotherDevice()) return Control::elsewhere;
    return Control::swipe;
}

QString EventHeroCardModel::controlName() const {
    switch (control()) {
    case Control::sendGallery: return QStringLiteral("sendGallery");
    case Control::elsewhere: return QStringLiteral("elsewhere");
    case Control::swipe: break;
    }
    // Sits after the switch, which has no default, so that a compiler can warn when a new control
    // is left out.
    return QStringLiteral("swipe");
}

QString EventHeroCardModel::elsewhereLabel() const {
    const std::optional<QString> device = runsOnAnotherDevice();
    return device ? tr("Start on %1").arg(*device) : QString();
}

// Looks at the booth type alone, so it returns a text even when control() is not the swipe bar.
QString EventHeroCardModel::swipeLabel() const {
    return m_boothType == QLatin1String("Virtual") ? tr("Swipe to go to event") : tr("Swipe to start event");
}

QString EventHeroCardModel::supportAccessibleName() const {
    return tr("Call event-day support, %1").arg(m_supportPhone);
}

// The wide flag counts only for the large card; the small form has one set of sizes. The other
// size methods follow the same pattern.
double EventHeroCardModel::paddingVertical() const {
    if (!m_large) return 20;
    return m_wide ? 26 : 28;
}

double EventHeroCardModel::paddingHorizontal() const {
    if (!m_large) return 20;
    return m_wide ? 28 : 30;
}

double EventHeroCardModel::cornerRadius() const { return m_large ? 28 : 26; }

double EventHeroCardModel::headlineSize() const {
    if (!m_large) return 22;
    return m_wide ? 30 : 32;
}

double EventHeroCardModel::headlineTracking() const { return m_large ? -0.8 : -0.5; }

double EventHeroCardModel::controlMaximumWidth() const {
    // The limit needs both flags; a small card stays unlimited even when wide.
    return m_large && m_wide ? 420 : std::numeric_limits<double>::infinity();
}

double EventHeroCardModel::swipeGap() const {
    if (!m_large) return 18;
    return m_wide ? 22 : 24;
}

// Walks whole code points, so a numeric character outside the basic plane is not split into
// surrogates. Spaces, brackets and dashes drop out: "+1 (555) 010-99" becomes "tel:+155501099".
std::optional<QUrl> EventHeroCardModel::supportCallURL(const QString& phone) {
    QString kept;
    for (const char32_t c : phone.toUcs4())
        if (c == U'+' || QChar::isNumber(c)) kept += QString::fromUcs4(&c, 1);
    const QUrl url(QStringLiteral("tel:") + kept, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

void EventHeroCardModel::callSupport() const {
    // Applies the button's own visibility rule, so a call for a finished event or without a phone
    // does nothing.
    if (!showsSupport()) return;
    if (const std::optional<QUrl> url = supportCallURL(m_supportPhone)) QDesktopServices::openUrl(*url);
}
