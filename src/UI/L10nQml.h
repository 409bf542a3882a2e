#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// `L10n` as QML sees it: the same lookups, and the device's language code as
// a property that notifies when DeviceSettings::languageCode changes. A
// binding that should follow the language reads `L10n.languageCode` before
// it calls `L10n.t`, so it is evaluated again on every change:
//     title: { L10n.languageCode; return L10n.t("Language") }
class L10nQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(L10n)
    QML_SINGLETON
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageCodeChanged)
    // [{code, name}] in the order of L10n::supportedLanguages.
    Q_PROPERTY(QVariantList supportedLanguages READ supportedLanguages CONSTANT)
public:
    explicit L10nQml(QObject* parent);
    static L10nQml& shared();
    static L10nQml* create(QQmlEngine*, QJSEngine*);

    QString languageCode() const;
    QVariantList supportedLanguages() const;

    Q_INVOKABLE QString t(const QString& text) const;
    Q_INVOKABLE QString t(const QString& format, const QStringList& arguments) const;

Q_SIGNALS:
    void languageCodeChanged();
};
