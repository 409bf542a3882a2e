// The text-reading steps of PrinterCapabilitiesDiscovery (PPD lines, PWG
// media names, labels): no network, so the fuzz target builds them alone.

#include "PrinterCapabilitiesDiscovery.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// 72 points per inch divided by 25.4 mm per inch, so 100 mm is about 283.46 points.
constexpr double pointsPerMillimetre = 2.834645669291339;
constexpr double pointsPerInch = 72.0;

// A plain decimal number ("288", "3.5", "1e2"); not "inf", "nan" or hex.
std::optional<double> readDecimalNumber(QStringView text) {
    // The whole text must match before strtod sees it, because strtod stops quietly at the first
    // character it cannot read: "288abc" would pass as 288.
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (text.isEmpty() || !decimal.match(text).hasMatch()) return std::nullopt;
    // strtod needs a terminated string, which a view into a longer text does not give.
    const QByteArray latin = text.toLatin1();
    const double value = std::strtod(latin.constData(), nullptr);
    // "1e999" fits the pattern but overflows to infinity, so the range is checked apart from the
    // form.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Lines at line feeds (and lone carriage returns), empty ones dropped.
QList<QStringView> ppdLines(const QString& ppd) {
    // The views point into `ppd` and own nothing, so the list must not outlive that string.
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype size = ppd.size();
    for (qsizetype i = 0; i <= size; ++i) {
        // The loop goes one step past the last character so that a final line without a line feed
        // is still added. In a CR LF pair the line feed finds i equal to start, so no empty line
        // comes out.
        if (i == size || ppd[i] == QLatin1Char('\n') || ppd[i] == QLatin1Char('\r')) {
            if (i > start) lines.append(QStringView(ppd).mid(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

// Swift-style text of a number: the shortest form that reads back, with at
// least one decimal place ("4.0", "3.5", "1e+16").
QString shortestDecimalText(double value) {
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Fixed notation covers zero and magnitudes from 1e-4 up to but not including 1e16, which
    // keeps the text far below the 64 characters of the buffer.
    const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // to_chars writes 4.0 as "4", so the decimal place is added here; scientific text stays as it
    // is.
    if (plain && !text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

// The rest of each word is put in lower case, so "PHOTO card" gives "Photo Card". Empty words
// survive the split, which preserves repeated blanks.
QString capitalisedWords(const QString& text) {
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words)
        if (!word.isEmpty()) word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

// Keys must be in lower case, since parsePWGMedia lowers the name before looking it up. An entry
// here takes precedence over the label derived from the dimensions.
const QHash<QString, QString>& pwgNameLabels() {
    static const QHash<QString, QString> labels{
        {QStringLiteral("hagaki"), QStringLiteral("Postcard (Hagaki)")},
        {QStringLiteral("dsc-photo"), QStringLiteral("Photo (L size)")},
        {QStringLiteral("card"), QStringLiteral("Card")},
        {QStringLiteral("index-4x6"), QStringLiteral("4×6 photo")},
        {QStringLiteral("index-3.5x5"), QStringLiteral("3.5×5 photo")},
        {QStringLiteral("photo-l"), QStringLiteral("Photo (L size)")},
        {QStringLiteral("letter"), QStringLiteral("Letter")},
        {QStringLiteral("a4"), QStringLiteral("A4")},
        {QStringLiteral("a5"), QStringLiteral("A5")},
        {QStringLiteral("a6"), QStringLiteral("A6")},
        {QStringLiteral("l"), QStringLiteral("Photo (L size)")},
        {QStringLiteral("2l"), QStringLiteral("Photo (2L size)")},
    };
    return labels;
}

}  // namespace

namespace PrinterCapabilitiesDiscovery {

PrinterCapabilities builtInFallback() {
    PrinterCapabilities capabilities;
    // Sizes are in points, so 288 by 432 is 4 by 6 inches. The "-div2" entry has the same size as
    // the plain one; only its keyword and label tell the two apart.
    capabilities.mediaOptions = {
        {QStringLiteral("w288h432"), QStringLiteral("4×6"), 288, 432},
        {QStringLiteral("w288h432-div2"), QStringLiteral("4×6 (cut as two 2×6 strips)"), 288, 432},
        {QStringLiteral("w360h504"), QStringLiteral("5×7"), 360, 504},
        {QStringLiteral("w432h432"), QStringLiteral("6×6"), 432, 432},
        {QStringLiteral("w432h576"), QStringLiteral("6×8"), 432, 576},
        {QStringLiteral("w432h612"), QStringLiteral("6×8.5"), 432, 612},
        {QStringLiteral("w432h648"), QStringLiteral("6×9"), 432, 648},
    };
    capabilities.qualityOptions = {QStringLiteral("Fine"), QStringLiteral("SuperFine"), QStringLiteral("UltraFine")};
    capabilities.discoveredAt = QDateTime::currentDateTimeUtc();
    capabilities.source = PrinterCapabilitiesSource::builtInFallback;
    return capabilities;
}

QString humanizeQualityKeyword(const QString& keyword) {
    QString out;
    out.reserve(keyword.size() + 4);
    for (qsizetype i = 0; i < keyword.size(); ++i) {
        // Every capital after the first character gets a blank, also within a run: "HQFine"
        // becomes "H Q Fine".
        if (i > 0 && keyword[i].isUpper()) out += QLatin1Char(' ');
        out += keyword[i];
    }
    return out;
}

std::optional<PPDKeywordLabel> parseKeywordLabel(const QString& line, const QString& prefix) {
    // The prefix is skipped by its length and not compared, so callers check startsWith first.
    // qMin keeps the offset inside a line shorter than the prefix.
    const QStringView rest = QStringView(line).mid(qMin(prefix.size(), line.size()));
    if (rest.isEmpty()) return std::nullopt;
    // The line is cut at the colon before the slash is sought, so a slash in the value cannot pass
    // for the label separator. After the prefix, "w288h432/4x6: ..." gives keyword "w288h432" and
    // label "4x6".
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon < 0) return std::nullopt;
    const QStringView head = rest.left(colon);
    const qsizetype slash = head.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const QString keyword = head.left(slash).trimmed().toString();
        if (keyword.isEmpty()) return std::nullopt;
        const QString label = head.mid(slash + 1).trimmed().toString();
        // A label equal to the keyword is how parsePageSizes recognises that the line brought no
        // text of its own.
        return PPDKeywordLabel{keyword, label.isEmpty() ? keyword : label};
    }
    const QString keyword = head.trimmed().toString();
    if (keyword.isEmpty()) return std::nullopt;
    return PPDKeywordLabel{keyword, keyword};
}

std::optional<PointSize> parsePointsFromKeyword(const QString& keyword) {
    QStringView text(keyword);
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    // Drops a variant suffix: "w288h432-div2" is measured as "w288h432".
    if (dash >= 0) text = text.left(dash);
    if (text.startsWith(QLatin1Char('w'))) {
        const qsizetype h = text.indexOf(QLatin1Char('h'));
        if (h >= 0) {
            // In "w288h432" the "h" is at index 4, so three characters from index 1 give "288".
            // With "wh432" the width text is empty and readDecimalNumber refuses it.
            const std::optional<double> width = readDecimalNumber(text.mid(1, h - 1));
            const std::optional<double> height = readDecimalNumber(text.mid(h + 1));
            if (width && height) return PointSize{*width, *height};
        }
    }
    // Not anchored at the end, so text after "mm" is tolerated, but the unit itself is required: a
    // bare "4x6" gives no size. Text starting with "w" that failed above fails here too, as a
    // digit must come first.
    static const QRegularExpression millimetres(QStringLiteral("^[0-9]+(\\.[0-9]+)?x[0-9]+(\\.[0-9]+)?mm"));
    const QRegularExpressionMatch match = millimetres.match(text);
    if (!match.hasMatch()) return std::nullopt;
    // Only the matched part is used, less its two-letter unit: "100x150mm" leaves "100x150", about
    // 283.5 by 425.2 points.
    const QStringView numbers = match.capturedView(0).chopped(2);
    const QList<QStringView> parts = numbers.split(QLatin1Char('x'));
    if (parts.size() != 2) return std::nullopt;
    const std::optional<double> width = readDecimalNumber(parts[0]);
    const std::optional<double> height = readDecimalNumber(parts[1]);
    if (!width || !height) return std::nullopt;
    const PointSize size{*width * pointsPerMillimetre, *height * pointsPerMillimetre};
    // A size too large to hold would not survive being stored.
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) return std::nullopt;
    return size;
}

std::optional<QString> friendlyPhotoSizeLabel(double widthPoints, double heightPoints) {
    static const struct {
        double shortSide;
        double longSide;
        const char* label;
    } sizes[] = {
        {4, 6, "4×6"}, {2, 6, "2×6"}, {3.5, 5, "3.5×5"}, {5, 7, "5×7"},
        {6, 6, "6×6"}, {6, 8, "6×8"}, {6, 8.5, "6×8.5"}, {6, 9, "6×9"},
    };
    const auto near = [](double points, double inches) {
        // The tolerance is 18 points, exclusive. 100 by 150 mm, about 283.5 by 425.2 points,
        // therefore counts as 4×6 (288 by 432).
        return std::fabs(points - inches * pointsPerInch) < 0.25 * pointsPerInch;
    };
    // The listed sizes lie at least half an inch apart on one side, so at most one can match and
    // their order does not matter. Between 6×8 (576) and 6×8.5 (612), a side of 594 fits neither.
    // An entry closer to another would make the order count.
    for (const auto& size : sizes) {
        // Both orientations are tried, so 432 by 288 is also labelled 4×6.
        if ((near(widthPoints, size.shortSide) && near(heightPoints, size.longSide)) ||
            (near(widthPoints, size.longSide) && near(heightPoints, size.shortSide)))
            return QString::fromUtf8(size.label);
    }
    return std::nullopt;
}

QList<PrinterMediaOption> parsePageSizes(const QString& ppd) {
    static const QString prefix = QStringLiteral("*PageSize ");
    QList<PrinterMediaOption> options;
    for (const QStringView line : ppdLines(ppd)) {
        if (!line.startsWith(prefix)) continue;
        const std::optional<PPDKeywordLabel> entry = parseKeywordLabel(line.toString(), prefix);
        if (!entry) continue;
        const std::optional<PointSize> size = parsePointsFromKeyword(entry->keyword);
        // A keyword without dimensions, such as "A4", is dropped. If that empties the list,
        // discoverFromPPD reports no answer.
        if (!size) continue;
        QString label = entry->label;
        if (label == entry->keyword)
            label = friendlyPhotoSizeLabel(size->width, size->height).value_or(entry->keyword);
        options.append({entry->keyword, label, size->width, size->height});
    }
    return options;
}

QStringList parseKeywordChoices(const QString& ppd, const QString& optionName) {
    // The closing blank keeps out options whose longer names merely begin with `optionName`.
    const QString prefix = QLatin1Char('*') + optionName + QLatin1Char(' ');
    QStringList choices;
    for (const QStringView line : ppdLines(ppd)) {
        if (!line.startsWith(prefix)) continue;
        const std::optional<PPDKeywordLabel> entry = parseKeywordLabel(line.toString(), prefix);
        if (entry && !choices.contains(entry->keyword)) choices.append(entry->keyword);
    }
    return choices;
}

PrinterMediaOption parsePWGMedia(const QString& keyword) {
    const QStringList parts = keyword.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    double width = 0;
    double height = 0;
    std::optional<QString> sizeText;
    static const QRegularExpression dimensions(
        QStringLiteral("^([0-9]+(\\.[0-9]+)?)x([0-9]+(\\.[0-9]+)?)(mm|in)$"));
    // last() must not be called on an empty list, which a keyword of nothing but underscores
    // produces.
    const QRegularExpressionMatch match =
        parts.isEmpty() ? QRegularExpressionMatch() : dimensions.match(parts.last());
    if (match.hasMatch()) {
        const std::optional<double> first = readDecimalNumber(match.capturedView(1));
        const std::optional<double> second = readDecimalNumber(match.capturedView(3));
        const double scale = match.capturedView(5) == QLatin1String("mm") ? pointsPerMillimetre : pointsPerInch;
        // A number can be finite and still overflow once scaled; then width and height stay 0 and
        // no size text is made.
        if (first && second && std::isfinite(*first * scale) && std::isfinite(*second * scale)) {
            const QString times = QStringLiteral("×");
            if (match.capturedView(5) == QLatin1String("mm")) {
                width = *first * pointsPerMillimetre;
                height = *second * pointsPerMillimetre;
                // Rounding affects the text only; the stored points keep the fraction.
                sizeText = QString::number(std::round(*first), 'f', 0) + times +
                           QString::number(std::round(*second), 'f', 0) + QStringLiteral(" mm");
            } else {
                width = *first * pointsPerInch;
                height = *second * pointsPerInch;
                sizeText = shortestDecimalText(*first) + times + shortestDecimalText(*second) + QStringLiteral(" in");
            }
        }
    }
    // The second part is the name: "index-4x6" in "na_index-4x6_4x6in". It is empty for a keyword
    // without underscores, which then falls back to the keyword as its label.
    const QString namePart = parts.size() >= 2 ? parts[1].toLower() : QString();

    QString label;
    // The first source that applies wins: the fixed name, the photo size, the words of the name,
    // the raw keyword. "iso_a4_210x297mm" finds "A4" and, with the size added below, ends as "A4 —
    // 210×297 mm".
    if (const auto fixed = pwgNameLabels().constFind(namePart); fixed != pwgNameLabels().constEnd()) {
        label = *fixed;
    } else if (const std::optional<QString> friendly =
                   width > 0 ? friendlyPhotoSizeLabel(width, height) : std::nullopt) {
        label = *friendly;
    } else if (!namePart.isEmpty()) {
        label = capitalisedWords(QString(namePart).replace(QLatin1Char('-'), QLatin1Char(' ')));
    } else {
        label = keyword;
    }
    if (sizeText && !label.contains(*sizeText)) label += QStringLiteral(" — ") + *sizeText;
    // Zero width and height mean that the size is unknown; the option is returned all the same.
    return {keyword, label, width, height};
}

QList<PrinterMediaOption> mediaOptionsFromSupported(const QStringList& mediaSupported) {
    QList<PrinterMediaOption> options;
    QSet<QString> seen;
    for (const QString& value : mediaSupported) {
        const QString lower = value.toLower();
        if (lower.startsWith(QLatin1String("min_")) || lower.startsWith(QLatin1String("max_"))) continue;
        // Repeats are compared exactly, case included; the lower-case copy serves only the range
        // test above. Names without a readable size are kept, unlike in parsePageSizes.
        if (seen.contains(value)) continue;
        seen.insert(value);
        options.append(parsePWGMedia(value));
    }
    return options;
}

}  // namespace PrinterCapabilitiesDiscovery
