#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A handful of the operator's texts in Spanish or French, looked up by their
// English text in a table kept in the code and driven by the device's
// language (DeviceSettings::languageCode, read at every call). Texts without
// a row, and every text while the language is English or has no table, come
// back unchanged. GUI thread only (the language is read there).
namespace L10n {

struct Language {
    QString code;
    QString name;
};

// English, Español, Français, in that order.
const QList<Language>& supportedLanguages();

// `text` in the device's language.
QString t(const QString& text);
// `t(format)` with each "%@" filled, left to right, by the next argument.
// The filling is one pass: an argument holding "%@", "%1" or "%s" is shown
// as written. A "%@" left without an argument stays as it is.
QString t(const QString& format, const QStringList& arguments);

// The same lookups for an explicit language code.
QString translated(const QString& text, const QString& languageCode);
QString filled(const QString& format, const QStringList& arguments);

}  // namespace L10n
