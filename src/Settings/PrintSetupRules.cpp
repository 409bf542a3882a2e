/*
 * Derives paper choices and a cutting warning from templates and printer media options. Templates
 * become width-over-height ratios, and those ratios filter the media options by shape, not by
 * absolute size. Separately, templates are tested for being strips, and that result is combined
 * with the printer's options to decide whether the warning text is built. The functions share no
 * state, so they can be called in any order.
 */
#include "PrintSetupRules.h"

#include <QHash>
#include <QStringList>

#include <cmath>

namespace PrintSetupRules {

namespace {

constexpr double mainPrinterTolerance = 0.03;
constexpr double stripSlotSpread = 0.35;

// Tests the ratio and its inverse, so orientation doesn't matter: 288 × 432 gives 0.667, whose
// inverse 1.5 also fits a target of 1.5. It divides by both sizes, so sizeUnknown() must have
// ruled the option out first.
bool fits(const PrinterMediaOption& option, double target) {
    const double ratio = option.widthPoints / option.heightPoints;
    return std::abs(ratio - target) < mainPrinterTolerance || std::abs(1.0 / ratio - target) < mainPrinterTolerance;
}

bool sizeUnknown(const PrinterMediaOption& option) { return !(option.widthPoints > 0) || !(option.heightPoints > 0); }

// Example: on a 1200 × 1800 sheet the spread limit is 420, so a pair centred at 300 and 900 (600
// apart) passes, while one at 500 and 700 fails the whole sheet.
bool isTwoStripSheet(const RemoteTemplate& design) {
    if (!(design.width > 0 && design.width < design.height)) return false;
    // Slot index → the horizontal centres of its slots.
    QHash<qint64, QList<double>> groups;
    qsizetype photoSlots = 0;
    for (const RemoteTemplateElement& element : design.elements) {
        if (element.kind != QLatin1String("photoSlot")) continue;
        ++photoSlots;
        // Slots without an index share the group −1: two of them can form a pair, but four make
        // one group of four and fail the size test below.
        groups[element.slotIndex.value_or(-1)].append(element.x + element.w / 2);
    }
    // Needed before the loop: a design without photo slots has no groups, so the loop would reject
    // nothing and the sheet would count as a strip sheet.
    if (photoSlots < 2 || photoSlots % 2 != 0) return false;
    const double spread = stripSlotSpread * double(design.width);
    for (const QList<double>& centres : std::as_const(groups)) {
        if (centres.size() != 2) return false;
        if (!(std::abs(centres.at(0) - centres.at(1)) > spread)) return false;
    }
    return true;
}

// Catches strips in both directions: 600 × 1800 gives 0.33 and 1800 × 600 gives 3, while 1200 ×
// 1800 gives 0.67 and is left out.
bool hasExtremeProportion(const RemoteTemplate& design) {
    if (design.height < 1 || design.width < 1) return false;
    const double ratio = double(design.width) / double(design.height);
    return ratio < 0.4 || ratio > 2.5;
}

}  // namespace

std::optional<double> aspect(const RemoteTemplate& design) {
    if (design.height < 1) return std::nullopt;
    return double(design.width) / double(design.height);
}

QList<double> targetAspectRatios(const QList<RemoteTemplate>& templates) {
    QList<double> ratios;
    ratios.reserve(templates.size());
    for (const RemoteTemplate& design : templates)
        if (std::optional<double> ratio = aspect(design)) ratios.append(*ratio);
    // Keeps the list from being empty; with no targets, matchingMediaOptions() would keep only the
    // options of unknown size.
    if (ratios.isEmpty()) ratios.append(2.0 / 3.0);
    return ratios;
}

QList<PrinterMediaOption> matchingMediaOptions(const QList<PrinterMediaOption>& options, const QList<double>& targets) {
    QList<PrinterMediaOption> kept;
    for (const PrinterMediaOption& option : options) {
        // Must come before fits(), which divides by the height and by the ratio.
        if (sizeUnknown(option)) {
            kept.append(option);
            continue;
        }
        for (double target : targets) {
            if (fits(option, target)) {
                kept.append(option);
                // One match is enough; going on would add the same option again for each further
                // target it fits.
                break;
            }
        }
    }
    return kept;
}

QList<PrinterMediaOption> mediaOptions(const QList<PrinterMediaOption>& options, std::optional<double> ratio) {
    if (!ratio) return options;
    return matchingMediaOptions(options, {*ratio});
}

bool isStripTemplate(const RemoteTemplate& design) { return isTwoStripSheet(design) || hasExtremeProportion(design); }

QList<RemoteTemplate> stripTemplates(const QList<RemoteTemplate>& templates) {
    QList<RemoteTemplate> strips;
    for (const RemoteTemplate& design : templates)
        if (isStripTemplate(design)) strips.append(design);
    return strips;
}

bool printerSupportsStripCut(const QList<PrinterMediaOption>& options) {
    for (const PrinterMediaOption& option : options) {
        if (option.keyword.contains(QLatin1String("div2"), Qt::CaseInsensitive)) return true;
        if (option.label.contains(QLatin1String("cut"), Qt::CaseInsensitive)) return true;
        // Only the portrait order counts here: 150 × 425 passes (6 and 7 off), 432 × 144 does not.
        // An empty option list reaches the final false.
        if (std::abs(option.widthPoints - 144) < 12 && std::abs(option.heightPoints - 432) < 12) return true;
    }
    return false;
}

QString cutSupportWarning(const QList<RemoteTemplate>& templates, const PrinterCapabilities& capabilities,
                          bool isDiscovering) {
    const QList<RemoteTemplate> strips = stripTemplates(templates);
    // An empty option list reads as "cannot cut", so the source and discovery tests keep the
    // warning from appearing before the printer's options are known.
    if (strips.isEmpty() || !capabilities.source || isDiscovering ||
        printerSupportsStripCut(capabilities.mediaOptions))
        return {};
    QStringList names;
    names.reserve(strips.size());
    for (const RemoteTemplate& design : strips) names.append(design.name);
    return QStringLiteral("Attention: this printer can't cut 2×6 strips (") + names.join(QStringLiteral(", ")) +
           QStringLiteral("). It prints on its default paper size, so Vorquillane prints two strips side by side to "
                          "fill the page — cut it down the middle by hand.");
}

}  // namespace PrintSetupRules
