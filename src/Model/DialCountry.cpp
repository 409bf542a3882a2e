#include "DialCountry.h"

#include "Core/UserDefaults.h"

namespace {

QList<DialCountry> makeDialCountries() {
    const QList<DialCountry> pinned{
        {QStringLiteral("GB"), QStringLiteral("United Kingdom"), QStringLiteral("44")},
        {QStringLiteral("US"), QStringLiteral("United States"), QStringLiteral("1")},
        {QStringLiteral("IE"), QStringLiteral("Ireland"), QStringLiteral("353")},
        {QStringLiteral("CA"), QStringLiteral("Canada"), QStringLiteral("1")},
    };
    const QList<DialCountry> alphabetical{
        {QStringLiteral("AL"), QStringLiteral("Albania"), QStringLiteral("355")},
        {QStringLiteral("AR"), QStringLiteral("Argentina"), QStringLiteral("54")},
        {QStringLiteral("AU"), QStringLiteral("Australia"), QStringLiteral("61")},
        {QStringLiteral("AT"), QStringLiteral("Austria"), QStringLiteral("43")},
        {QStringLiteral("BH"), QStringLiteral("Bahrain"), QStringLiteral("973")},
        {QStringLiteral("BE"), QStringLiteral("Belgium"), QStringLiteral("32")},
        {QStringLiteral("BR"), QStringLiteral("Brazil"), QStringLiteral("55")},
        {QStringLiteral("BG"), QStringLiteral("Bulgaria"), QStringLiteral("359")},
        {QStringLiteral("CL"), QStringLiteral("Chile"), QStringLiteral("56")},
        {QStringLiteral("CN"), QStringLiteral("China"), QStringLiteral("86")},
        {QStringLiteral("CO"), QStringLiteral("Colombia"), QStringLiteral("57")},
        {QStringLiteral("HR"), QStringLiteral("Croatia"), QStringLiteral("385")},
        {QStringLiteral("CY"), QStringLiteral("Cyprus"), QStringLiteral("357")},
        {QStringLiteral("CZ"), QStringLiteral("Czech Republic"), QStringLiteral("420")},
        {QStringLiteral("DK"), QStringLiteral("Denmark"), QStringLiteral("45")},
        {QStringLiteral("EG"), QStringLiteral("Egypt"), QStringLiteral("20")},
        {QStringLiteral("EE"), QStringLiteral("Estonia"), QStringLiteral("372")},
        {QStringLiteral("FI"), QStringLiteral("Finland"), QStringLiteral("358")},
        {QStringLiteral("FR"), QStringLiteral("France"), QStringLiteral("33")},
        {QStringLiteral("DE"), QStringLiteral("Germany"), QStringLiteral("49")},
        {QStringLiteral("GH"), QStringLiteral("Ghana"), QStringLiteral("233")},
        {QStringLiteral("GR"), QStringLiteral("Greece"), QStringLiteral("30")},
        {QStringLiteral("HK"), QStringLiteral("Hong Kong"), QStringLiteral("852")},
        {QStringLiteral("HU"), QStringLiteral("Hungary"), QStringLiteral("36")},
        {QStringLiteral("IS"), QStringLiteral("Iceland"), QStringLiteral("354")},
        {QStringLiteral("IN"), QStringLiteral("India"), QStringLiteral("91")},
        {QStringLiteral("ID"), QStringLiteral("Indonesia"), QStringLiteral("62")},
        {QStringLiteral("IL"), QStringLiteral("Israel"), QStringLiteral("972")},
        {QStringLiteral("IT"), QStringLiteral("Italy"), QStringLiteral("39")},
        {QStringLiteral("JP"), QStringLiteral("Japan"), QStringLiteral("81")},
        {QStringLiteral("JO"), QStringLiteral("Jordan"), QStringLiteral("962")},
        {QStringLiteral("KE"), QStringLiteral("Kenya"), QStringLiteral("254")},
        {QStringLiteral("KW"), QStringLiteral("Kuwait"), QStringLiteral("965")},
        {QStringLiteral("LV"), QStringLiteral("Latvia"), QStringLiteral("371")},
        {QStringLiteral("LT"), QStringLiteral("Lithuania"), QStringLiteral("370")},
        {QStringLiteral("LU"), QStringLiteral("Luxembourg"), QStringLiteral("352")},
        {QStringLiteral("MY"), QStringLiteral("Malaysia"), QStringLiteral("60")},
        {QStringLiteral("MT"), QStringLiteral("Malta"), QStringLiteral("356")},
        {QStringLiteral("MX"), QStringLiteral("Mexico"), QStringLiteral("52")},
        {QStringLiteral("MA"), QStringLiteral("Morocco"), QStringLiteral("212")},
        {QStringLiteral("NL"), QStringLiteral("Netherlands"), QStringLiteral("31")},
        {QStringLiteral("NZ"), QStringLiteral("New Zealand"), QStringLiteral("64")},
        {QStringLiteral("NG"), QStringLiteral("Nigeria"), QStringLiteral("234")},
        {QStringLiteral("NO"), QStringLiteral("Norway"), QStringLiteral("47")},
        {QStringLiteral("OM"), QStringLiteral("Oman"), QStringLiteral("968")},
        {QStringLiteral("PE"), QStringLiteral("Peru"), QStringLiteral("51")},
        {QStringLiteral("PH"), QStringLiteral("Philippines"), QStringLiteral("63")},
        {QStringLiteral("PL"), QStringLiteral("Poland"), QStringLiteral("48")},
        {QStringLiteral("PT"), QStringLiteral("Portugal"), QStringLiteral("351")},
        {QStringLiteral("PR"), QStringLiteral("Puerto Rico"), QStringLiteral("1")},
        {QStringLiteral("QA"), QStringLiteral("Qatar"), QStringLiteral("974")},
        {QStringLiteral("RO"), QStringLiteral("Romania"), QStringLiteral("40")},
        {QStringLiteral("SA"), QStringLiteral("Saudi Arabia"), QStringLiteral("966")},
        {QStringLiteral("RS"), QStringLiteral("Serbia"), QStringLiteral("381")},
        {QStringLiteral("SG"), QStringLiteral("Singapore"), QStringLiteral("65")},
        {QStringLiteral("SK"), QStringLiteral("Slovakia"), QStringLiteral("421")},
        {QStringLiteral("SI"), QStringLiteral("Slovenia"), QStringLiteral("386")},
        {QStringLiteral("ZA"), QStringLiteral("South Africa"), QStringLiteral("27")},
        {QStringLiteral("KR"), QStringLiteral("South Korea"), QStringLiteral("82")},
        {QStringLiteral("ES"), QStringLiteral("Spain"), QStringLiteral("34")},
        {QStringLiteral("SE"), QStringLiteral("Sweden"), QStringLiteral("46")},
        {QStringLiteral("CH"), QStringLiteral("Switzerland"), QStringLiteral("41")},
        {QStringLiteral("TW"), QStringLiteral("Taiwan"), QStringLiteral("886")},
        {QStringLiteral("TH"), QStringLiteral("Thailand"), QStringLiteral("66")},
        {QStringLiteral("TR"), QStringLiteral("Turkey"), QStringLiteral("90")},
        {QStringLiteral("UA"), QStringLiteral("Ukraine"), QStringLiteral("380")},
        {QStringLiteral("AE"), QStringLiteral("United Arab Emirates"), QStringLiteral("971")},
        {QStringLiteral("VN"), QStringLiteral("Vietnam"), QStringLiteral("84")},
    };
    return pinned + alphabetical;
}

}  // namespace

QString DialCountry::flag() const {
    constexpr char32_t regionalIndicatorOffset = 0x1F1A5;
    QString flag;
    for (const char32_t scalar : iso.toUpper().toUcs4()) {
        const char32_t shifted = scalar + regionalIndicatorOffset;
        if (shifted > 0x10FFFF || (shifted >= 0xD800 && shifted <= 0xDFFF)) continue;
        flag += QString::fromUcs4(&shifted, 1);
    }
    return flag;
}

const QList<DialCountry>& DialCountry::all() {
    static const QList<DialCountry> table = makeDialCountries();
    return table;
}

DialCountry DialCountry::saved() {
    // Only a stored text names a country; anything else counts as no choice.
    const QVariant stored = UserDefaults::standard().value(QString::fromLatin1(savedKey));
    const QString iso = stored.typeId() == QMetaType::QString ? stored.toString() : QStringLiteral("GB");
    for (const DialCountry& country : all()) {
        if (country.iso == iso) return country;
    }
    return all().constFirst();
}

void DialCountry::save(const DialCountry& country) {
    UserDefaults::standard().setValue(QString::fromLatin1(savedKey), country.iso);
}
