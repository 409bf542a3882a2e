#pragma once

#include <QList>
#include <QString>

// A country of the phone-number menu with its calling code.
struct DialCountry {
    QString iso;    // ISO 3166-1 alpha-2, upper case ("GB")
    QString name;   // English name as the menu shows it
    QString dial;   // calling code as digits, without "+" ("44")

    bool operator==(const DialCountry&) const = default;

    // The country's flag emoji: each letter of the upper-cased code moved to
    // its regional indicator symbol (a sum that is no Unicode scalar is left out).
    QString flag() const;

    // The fixed table: the four pinned countries (United Kingdom, United
    // States, Ireland, Canada), then 68 countries in alphabetical order.
    // Several share a code (1: United States, Canada, Puerto Rico).
    static const QList<DialCountry>& all();

    // The user-defaults key of the country last chosen on this device.
    static constexpr const char* savedKey = "guestPhoneCountry";
    // The remembered country: the entry whose code equals the stored text
    // exactly ("GB" when none is stored); United Kingdom when none matches.
    static DialCountry saved();
    // Stores the chosen country's code for the next entry screen.
    static void save(const DialCountry& country);
};
