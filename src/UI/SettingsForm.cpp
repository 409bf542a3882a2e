#include "SettingsForm.h"

#include "UI/DeviceIdiom.h"
#include "UI/KitSingleton.h"
#include "UI/Vorquil.h"

SettingsForm::SettingsForm(QObject* parent) : QObject(parent) {
    connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this, &SettingsForm::paletteChanged);
}

SettingsForm& SettingsForm::shared() { return kitSingletonInstance<SettingsForm>(); }
SettingsForm* SettingsForm::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<SettingsForm>(); }

// The palette's switched members already hold these three pairs:
// "#1D1D1F"/"#F5F5F6", "#6E6E73"/"#8F8F97" and "#F3F3F3"/"#141416".
QColor SettingsForm::rowText() { return Vorquil::ink(); }
QColor SettingsForm::secondaryText() { return Vorquil::inkSoft(); }
QColor SettingsForm::fieldFallback() { return Vorquil::cream2(); }
