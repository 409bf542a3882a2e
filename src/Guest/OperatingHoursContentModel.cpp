/*
 * Works out the operating-hours screen's texts and background from the booth settings at each
 * getter call, caching nothing. The settings' signals and a swap of the settings object all end in
 * one changed(), which makes QML bindings read the getters again. The hours and the date both
 * begin from start().
 */
#include "OperatingHoursContentModel.h"

#include "Guest/ClosedScreenMedia.h"
#include "Guest/EventNotStartedViewModel.h"
#include "Model/BoothSettings.h"

OperatingHoursContentModel::OperatingHoursContentModel(QObject* parent)
    : QObject(parent), m_now([] { return QDateTime::currentDateTime(); }) {}

void OperatingHoursContentModel::setSettings(BoothSettings* settings) {
    if (m_settings == settings) return;
    // Without this, a former settings object that is still alive would go on raising changed()
    // here.
    if (m_settings) disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings) {
        connect(m_settings, &BoothSettings::eventDateChanged, this, &OperatingHoursContentModel::changed);
        connect(m_settings, &BoothSettings::eventAutoStartDurationMinutesChanged, this,
                &OperatingHoursContentModel::changed);
        connect(m_settings, &BoothSettings::eventAutoStartBackgroundUrlChanged, this,
                &OperatingHoursContentModel::changed);
    }
    Q_EMIT changed();
}

QDateTime OperatingHoursContentModel::start() const {
    if (m_settings && m_settings->eventDate()) return *m_settings->eventDate();
    return m_now();
}

QString OperatingHoursContentModel::hoursText() const {
    const qint64 minutes = m_settings ? m_settings->eventAutoStartDurationMinutes() : 0;
    return ClosedScreenMedia::hoursRange(start(), minutes, m_locale);
}

QString OperatingHoursContentModel::dateText() const {
    return EventNotStartedViewModel::abbreviatedDate(start().toLocalTime().date(), m_locale);
}

bool OperatingHoursContentModel::showsBackdrop() const {
    // Asks only whether an address is set, not whether it is usable: one that mediaURL() turns
    // down gives false here and an empty mediaSource(), so neither backdrop nor media shows.
    return !m_settings || !m_settings->eventAutoStartBackgroundUrl().has_value();
}

QUrl OperatingHoursContentModel::mediaSource() const {
    if (!m_settings) return {};
    return ClosedScreenMedia::mediaURL(m_settings->eventAutoStartBackgroundUrl()).value_or(QUrl());
}

bool OperatingHoursContentModel::mediaIsVideo() const {
    const QUrl source = mediaSource();
    return !source.isEmpty() && ClosedScreenMedia::isVideo(source);
}
