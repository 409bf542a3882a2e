/*
 * Supplies settings rows with colours, picker options, formatted numbers, and rules for hints and
 * corner radii. Options travel as maps with "value" and "title" keys: entry() builds them,
 * options() turns a list of them back into structs, and the index and title lookups work on those.
 * Number formatting scans a small printf-like format itself, so the format text is never passed to
 * snprintf. Apart from relaying a palette change, the helpers keep no state of their own.
 */
#include "SettingsForm.h"

#include "Core/HexColor.h"
#include "UI/DeviceIdiom.h"
#include "UI/KitSingleton.h"
#include "UI/Vorquil.h"

#include <QVariantMap>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

SettingsForm::SettingsForm(QObject* parent) : QObject(parent) {
    // The colour getters keep nothing between calls, so this relayed signal is what tells
    // listeners to read them again.
    connect(&DeviceIdiom::shared(), &DeviceIdiom::macLightPaletteChanged, this, &SettingsForm::paletteChanged);
}

SettingsForm& SettingsForm::shared() { return kitSingletonInstance<SettingsForm>(); }
SettingsForm* SettingsForm::create(QQmlEngine*, QJSEngine*) { return kitSingletonForQml<SettingsForm>(); }

// The palette's switched members already hold these three pairs:
// "#1D1D1F"/"#F5F5F6", "#6E6E73"/"#8F8F97" and "#F3F3F3"/"#141416".
QColor SettingsForm::rowText() { return Vorquil::ink(); }
QColor SettingsForm::secondaryText() { return Vorquil::inkSoft(); }
QColor SettingsForm::fieldFallback() { return Vorquil::cream2(); }

QColor SettingsForm::outline() { return colorFromHex(u"#CFCFCF"); }
QColor SettingsForm::radioRing() { return colorFromHex(u"#C8C8C8"); }
QColor SettingsForm::areaPlaceholder() { return colorFromHex(u"#9B9B9B"); }

QStringList SettingsForm::fontSizes() {
    return {QStringLiteral("auto"), QStringLiteral("8"),  QStringLiteral("10"), QStringLiteral("12"),
            QStringLiteral("14"),   QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20")};
}

QList<SettingsOption> SettingsForm::options(const QVariantList& list) {
    QList<SettingsOption> out;
    out.reserve(list.size());
    for (const QVariant& entry : list) {
        // Entries that are not maps are dropped, so later options move up and their index can
        // differ from the one in the source list. A missing key gives an empty string.
        if (entry.typeId() != QMetaType::QVariantMap) continue;
        const QVariantMap map = entry.toMap();
        out.append({map.value(QStringLiteral("value")).toString(), map.value(QStringLiteral("title")).toString()});
    }
    return out;
}

// The first of several equal values wins. No match is an empty optional, which keeps it apart from
// index 0.
std::optional<qsizetype> SettingsForm::selectedIndex(const QList<SettingsOption>& options, const QString& selection) {
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options[i].value == selection) return i;
    return std::nullopt;
}

QString SettingsForm::pickerTitle(const QList<SettingsOption>& options, const QString& selection) {
    const auto index = selectedIndex(options, selection);
    // A selection that is not among the options is shown as its raw value instead of a blank.
    return index ? options[*index].title : selection;
}

QString SettingsForm::fontSizeTitle(const QString& value) {
    return value == QLatin1String("auto") ? QStringLiteral("Auto") : value;
}

QVariantMap SettingsOption::entry(const QString& value, const QString& title) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("title"), title}};
}

QVariantList SettingsForm::fontSizeOptions(const QStringList& sizes) {
    QVariantList out;
    out.reserve(sizes.size());
    for (const QString& size : sizes)
        out.append(SettingsOption::entry(size, fontSizeTitle(size)));
    return out;
}

namespace {

// The number of one conversion, or an empty text when `format` at `at` holds
// none; `length` is how much of the format it took.
QString formattedConversion(QStringView format, qsizetype at, double value, qsizetype* length) {
    // `at` is the position of the "%", so every length reported below includes it.
    qsizetype i = at + 1;
    int decimals = -1;
    if (i < format.size() && format[i] == u'.') {
        ++i;
        // A point without digits means zero decimals, as in printf. Reading stops once the count
        // reaches 100, so it stays below 1000 and cannot overflow; with more digits left over, no
        // tail matches and the conversion is refused.
        decimals = 0;
        while (i < format.size() && format[i].isDigit() && decimals < 100) decimals = decimals * 10 + format[i++].digitValue();
    }
    auto takes = [&](QLatin1String tail) { return format.mid(i).startsWith(tail); };
    // Large enough for the longest result: a double has up to 309 digits before the point, plus a
    // sign, the point and the 20 decimals allowed below.
    char text[512];
    if (takes(QLatin1String("f"))) {
        std::snprintf(text, sizeof text, "%.*f", decimals < 0 ? 6 : std::min(decimals, 20), value);
        *length = i + 1 - at;
        return QString::fromLatin1(text);
    }
    for (const char* tail : {"lld", "ld", "d", "i"}) {
        // Integer forms take no precision: "%.2d" matches nothing here and comes out as plain
        // text.
        if (decimals >= 0 || !takes(QLatin1String(tail))) continue;
        // A whole number of the value; beyond the range of long long, its end.
        long long whole = 0;
        // NaN and the infinities keep the 0 set above.
        if (std::isfinite(value)) {
            const double rounded = std::round(value);
            // Tested before the cast, because converting a double outside the range of long long
            // is undefined; 9.2e18 lies just below that limit of about 9.223e18. std::round takes
            // halves away from zero, so 2.5 gives 3.
            if (rounded >= 9.2e18) whole = std::numeric_limits<long long>::max();
            else if (rounded <= -9.2e18) whole = std::numeric_limits<long long>::min();
            else whole = static_cast<long long>(rounded);
        }
        std::snprintf(text, sizeof text, "%lld", whole);
        *length = i + qsizetype(std::strlen(tail)) - at;
        return QString::fromLatin1(text);
    }
    return {};
}

}  // namespace

QString SettingsForm::formatted(double value, const QString& format, const QString& zeroText) {
    // Only an exact zero gets the special text: 0.004 with "%.2f" still prints "0.00".
    if (!zeroText.isEmpty() && value == 0) return zeroText;
    QString out;
    out.reserve(format.size() + 8);
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] != u'%') {
            out += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        qsizetype length = 0;
        // Each conversion in the format receives the same value. With 12.34, "%.1f%%" gives
        // "12.3%".
        const QString number = formattedConversion(format, i, value, &length);
        // An unknown conversion loses nothing: the "%" is copied and the scan goes on with the
        // next character as ordinary text.
        if (length == 0) {
            out += format[i++];
            continue;
        }
        out += number;
        i += length;
    }
    return out;
}

bool SettingsForm::showsHint(const QVariant& hint) {
    // QML's undefined arrives as an invalid variant and its null as a nullptr one; both mean no
    // hint. An empty string still counts as a hint.
    return hint.isValid() && hint.typeId() != QMetaType::Nullptr;
}

QString SettingsForm::hintText(const QVariant& hint) { return showsHint(hint) ? hint.toString() : QString(); }

// 14 is the lower bound. Written this way round, the comparison also turns a NaN into 14.
double SettingsForm::surfaceRadius(double requested) { return requested >= 14 ? requested : 14; }
