/*
 * Passes QML's calls on to the L10n functions and relays the device's language change as its own
 * signal. It stores no language itself, so the property cannot drift from DeviceSettings.
 */
#include "UI/L10nQml.h"

#include "Model/DeviceSettings.h"
#include "UI/KitSingleton.h"
#include "UI/L10n.h"

#include <QVariantMap>

L10nQml::L10nQml(QObject* parent) : QObject(parent) {
    // Passing `this` as the receiver ends the connection when this object is destroyed.
    connect(&DeviceSettings::shared(), &DeviceSettings::languageCodeChanged, this, &L10nQml::languageCodeChanged);
}

L10nQml& L10nQml::shared() { return kitSingletonInstance<L10nQml>(); }
L10nQml* L10nQml::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<L10nQml>(); }

QString L10nQml::languageCode() const { return DeviceSettings::shared().languageCode(); }

QVariantList L10nQml::supportedLanguages() const {
    QVariantList rows;
    // QML cannot read the plain Language struct, so each one becomes a map with the keys "code"
    // and "name".
    for (const L10n::Language& language : L10n::supportedLanguages())
        rows.append(QVariantMap{{QStringLiteral("code"), language.code}, {QStringLiteral("name"), language.name}});
    return rows;
}

QString L10nQml::t(const QString& text) const { return L10n::t(text); }

QString L10nQml::t(const QString& format, const QStringList& arguments) const { return L10n::t(format, arguments); }
