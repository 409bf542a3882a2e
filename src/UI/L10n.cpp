/*
 * Looks up interface texts by language code and then by the English text, and fills their "%@"
 * places. The one-argument t() reads the device's language and goes through translated(); the
 * two-argument one translates the format first and then hands it to filled(). Translating first
 * matters, because the table's keys contain the unfilled marker.
 */
#include "UI/L10n.h"

#include "Model/DeviceSettings.h"

#include <QHash>

namespace {

using L10nTable = QHash<QString, QString>;

// Built once, on the first lookup that needs it. Keys must match the English text exactly,
// including case and "%@"; a mismatch shows up only as untranslated text.
const QHash<QString, L10nTable>& l10nTables() {
    static const QHash<QString, L10nTable> tables{
        {QStringLiteral("es"),
         {{QStringLiteral("Hello, %@"), QStringLiteral("Hola, %@")},
          {QStringLiteral("Camera"), QStringLiteral("Cámara")},
          {QStringLiteral("Audio"), QStringLiteral("Audio")},
          {QStringLiteral("Language"), QStringLiteral("Idioma")},
          {QStringLiteral("Downloads"), QStringLiteral("Descargas")},
          {QStringLiteral("Uploads & Shares"), QStringLiteral("Subidas y compartidos")},
          {QStringLiteral("Your Events"), QStringLiteral("Tus eventos")},
          {QStringLiteral("New Event"), QStringLiteral("Nuevo evento")}}},
        {QStringLiteral("fr"),
         {{QStringLiteral("Hello, %@"), QStringLiteral("Bonjour, %@")},
          {QStringLiteral("Camera"), QStringLiteral("Caméra")},
          {QStringLiteral("Audio"), QStringLiteral("Audio")},
          {QStringLiteral("Language"), QStringLiteral("Langue")},
          {QStringLiteral("Downloads"), QStringLiteral("Téléchargements")},
          {QStringLiteral("Uploads & Shares"), QStringLiteral("Envois et partages")},
          {QStringLiteral("Your Events"), QStringLiteral("Vos événements")},
          {QStringLiteral("New Event"), QStringLiteral("Nouvel événement")}}},
    };
    return tables;
}

}  // namespace

namespace L10n {

const QList<Language>& supportedLanguages() {
    static const QList<Language> languages{{QStringLiteral("en"), QStringLiteral("English")},
                                           {QStringLiteral("es"), QStringLiteral("Español")},
                                           {QStringLiteral("fr"), QStringLiteral("Français")}};
    return languages;
}

QString translated(const QString& text, const QString& languageCode) {
    // English has no table of its own, because its texts are the keys.
    if (languageCode == QLatin1String("en")) return text;
    const auto table = l10nTables().constFind(languageCode);
    if (table == l10nTables().cend()) return text;
    // The second argument is the fallback: a text without a row comes back as itself.
    return table->value(text, text);
}

// The search moves through `format` only, never through `result`, so inserted text is not scanned.
// For "Hello, %@" with the argument "%@", the marker is found at 7, the argument is appended, and
// the search position becomes 9, giving "Hello, %@".
QString filled(const QString& format, const QStringList& arguments) {
    static const QString marker = QStringLiteral("%@");
    QString result;
    qsizetype from = 0;
    qsizetype next = 0;
    while (next < arguments.size()) {
        const qsizetype at = format.indexOf(marker, from);
        // More arguments than markers: the surplus is ignored.
        if (at < 0) break;
        result += QStringView(format).mid(from, at - from);
        result += arguments.at(next++);
        from = at + marker.size();
    }
    // Appends what follows the last filled marker, or the whole format when nothing was filled.
    result += QStringView(format).mid(from);
    return result;
}

QString t(const QString& text) { return translated(text, DeviceSettings::shared().languageCode()); }

QString t(const QString& format, const QStringList& arguments) { return filled(t(format), arguments); }

}  // namespace L10n
