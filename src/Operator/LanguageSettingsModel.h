#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The language screen: its title in the device's language, the languages
// offered, and the choice, written to DeviceSettings at once. A stored code
// outside the list marks no row. GUI thread.
class LanguageSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "Language", "Idioma" or "Langue"; English for any other code.
    Q_PROPERTY(QString title READ title NOTIFY languageCodeChanged)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageCodeChanged)
    // [{code, name}]: English, Español, Français.
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    Q_PROPERTY(QColor plainFill READ plainFill NOTIFY paletteChanged)

public:
    explicit LanguageSettingsModel(QObject* parent = nullptr);

    QString title() const;
    QString languageCode() const;
    QVariantList languages() const;
    QColor plainFill() const;

    Q_INVOKABLE void choose(const QString& code);
    Q_INVOKABLE bool isChosen(const QString& code) const { return code == languageCode(); }

Q_SIGNALS:
    void languageCodeChanged();
    void paletteChanged();
};
