/*
 * Turns the live booth settings into what the standby screen shows. Apart from the locale it
 * stores no derived values: each getter works out its answer from the settings when read, and any
 * relevant settings signal is passed on as the one changed() signal that makes views read again.
 * The getters build on each other, with mediaSource() and hasMessage() at the bottom.
 */
#include "StandbyScreenContentModel.h"

#include "Guest/ClosedScreenMedia.h"
#include "Model/BoothSettings.h"

void StandbyScreenContentModel::setSettings(BoothSettings* settings) {
    if (m_settings == settings) return;
    // Without this the previous settings object would go on triggering changed() here.
    if (m_settings) disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings) {
        for (auto signal : {&BoothSettings::standbyScreenMessageChanged, &BoothSettings::standbyScreenMediaUrlChanged,
                            &BoothSettings::standbyScreenMessageHiddenChanged,
                            &BoothSettings::eventAutoStartEnabledChanged, &BoothSettings::eventDateChanged,
                            &BoothSettings::eventAutoStartDurationMinutesChanged})
            connect(m_settings, signal, this, &StandbyScreenContentModel::changed);
    }
    // Connections report later edits only, so the swap itself has to be announced.
    Q_EMIT changed();
}

bool StandbyScreenContentModel::mediaValid() const { return !mediaSource().isEmpty(); }

QUrl StandbyScreenContentModel::mediaSource() const {
    if (!m_settings) return {};
    return ClosedScreenMedia::mediaURL(m_settings->standbyScreenMediaUrl()).value_or(QUrl());
}

bool StandbyScreenContentModel::mediaIsVideo() const {
    return mediaValid() && ClosedScreenMedia::isVideo(mediaSource());
}

bool StandbyScreenContentModel::messageShown() const {
    // Hiding takes effect only with usable media behind it; without settings the message column
    // shows.
    return !(m_settings && m_settings->standbyScreenMessageHidden() && mediaValid());
}

bool StandbyScreenContentModel::hasMessage() const {
    return m_settings && m_settings->standbyScreenMessage() && !m_settings->standbyScreenMessage()->isEmpty();
}

QString StandbyScreenContentModel::title() const {
    return hasMessage() ? *m_settings->standbyScreenMessage() : QStringLiteral("Booth unavailable");
}

QVariant StandbyScreenContentModel::subtitle() const {
    // A null pointer value reaches QML as null, which the view can tell from an empty text.
    if (hasMessage()) return QVariant::fromValue(nullptr);
    return QStringLiteral("We will be back soon.");
}

bool StandbyScreenContentModel::pillShown() const {
    return m_settings && m_settings->eventAutoStartEnabled() && m_settings->eventDate().has_value();
}

QString StandbyScreenContentModel::pillText() const {
    if (!pillShown()) return {};
    //: The standby screen's pill; %1 is the operating hours ("10:00 PM – 2:00 AM").
    return tr("Operating hours: %1")
        .arg(ClosedScreenMedia::hoursRange(*m_settings->eventDate(), m_settings->eventAutoStartDurationMinutes(),
                                           m_locale));
}
