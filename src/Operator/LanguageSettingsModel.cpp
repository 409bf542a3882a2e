/*
 * Keeps no state of its own: reads and writes go straight to the DeviceSettings singleton, and its
 * change signal is passed on so that the title and the chosen row are read again.
 */
#include "Operator/LanguageSettingsModel.h"

#include "Model/DeviceSettings.h"
#include "Operator/AudioSettingsModel.h"
#include "UI/DeviceIdiom.h"
#include "UI/L10n.h"

#include <QVariantMap>

LanguageSettingsModel::LanguageSettingsModel(QObject* parent) : QObject(parent) {
    connect(&DeviceSettings::shared(), &DeviceSettings::languageCodeChanged, this,
            &LanguageSettingsModel::languageCodeChanged);
    // The fill colour is computed on each read, so a palette change has to be announced for
    // bindings to fetch it again.
    connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this,
            &LanguageSettingsModel::paletteChanged);
}

QString LanguageSettingsModel::title() const { return L10n::t(QStringLiteral("Language")); }
QString LanguageSettingsModel::languageCode() const { return DeviceSettings::shared().languageCode(); }

QVariantList LanguageSettingsModel::languages() const {
    QVariantList rows;
    // The keys "code" and "name" are what the view looks up in each row.
    for (const L10n::Language& language : L10n::supportedLanguages())
        rows.append(QVariantMap{{QStringLiteral("code"), language.code}, {QStringLiteral("name"), language.name}});
    return rows;
}

QColor LanguageSettingsModel::plainFill() const { return AudioSettingsModel::plainFill(); }

// The code is passed on without a check against languages().
void LanguageSettingsModel::choose(const QString& code) { DeviceSettings::shared().setLanguageCode(code); }
