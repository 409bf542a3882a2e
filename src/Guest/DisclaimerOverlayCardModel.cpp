/*
 * Chooses between the event's own terms and the built-in fallbacks at the moment of reading,
 * caching no text, and merges the settings' change signals into one changed() that makes bindings
 * read again.
 */
#include "DisclaimerOverlayCardModel.h"

#include "Model/BoothSettings.h"

void DisclaimerOverlayCardModel::setSettings(BoothSettings* settings) {
    if (m_settings == settings) return;
    if (m_settings) disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings) {
        // The booth type counts too, because the default body is chosen by it.
        for (auto signal : {&BoothSettings::disclaimerTitleChanged, &BoothSettings::disclaimerBodyChanged,
                            &BoothSettings::boothTypeChanged})
            connect(m_settings, signal, this, &DisclaimerOverlayCardModel::changed);
    }
    Q_EMIT changed();
}

QString DisclaimerOverlayCardModel::title() const {
    if (m_settings && !m_settings->disclaimerTitle().isEmpty()) return m_settings->disclaimerTitle();
    return QStringLiteral("Terms of Use");
}

QString DisclaimerOverlayCardModel::body() const {
    if (m_settings && m_settings->disclaimerBody() && !m_settings->disclaimerBody()->isEmpty())
        return *m_settings->disclaimerBody();
    return BoothSettings::defaultDisclaimerBody(m_settings ? m_settings->boothType() : QString());
}
