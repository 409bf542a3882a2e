#pragma once

#include "Model/PrinterCapabilities.h"
#include "Model/RemoteTemplate.h"

#include <QList>
#include <QString>

#include <optional>

// The pure derivations of the printing tab's printer setup: which paper
// formats fit the event's templates, which templates are 2 × 6 strips, and
// whether a printer can cut them. Computed afresh on every read from what
// the caller passes; nothing is kept. Any thread.
namespace PrintSetupRules {

// A template's width over height, when its height is 1 or more.
std::optional<double> aspect(const RemoteTemplate& design);

// The proportions the paper must fit: one per template with a height (in
// order, repeats kept), or 2/3 alone when there is none.
QList<double> targetAspectRatios(const QList<RemoteTemplate>& templates);

// The options, in order, that fit one of `targets` within 0.03 (strictly),
// in either orientation; an option whose width or height is not above 0
// always fits.
QList<PrinterMediaOption> matchingMediaOptions(const QList<PrinterMediaOption>& options, const QList<double>& targets);

// The options that fit `ratio` by the same test; no ratio: all of them.
QList<PrinterMediaOption> mediaOptions(const QList<PrinterMediaOption>& options, std::optional<double> ratio);

// Rule A: a portrait sheet whose photo slots come in pairs per slot index
// (no index counts as −1), the two centres of each pair more than 0.35 of
// the width apart. Rule B, tried when A fails: a width of 1 or more and a
// proportion below 0.4 or above 2.5.
bool isStripTemplate(const RemoteTemplate& design);
QList<RemoteTemplate> stripTemplates(const QList<RemoteTemplate>& templates);

// An option whose keyword holds "div2", whose label holds "cut" (any
// letter case), or that is a portrait 2 × 6 inch sheet (144 × 432 points,
// each within 12).
bool printerSupportsStripCut(const QList<PrinterMediaOption>& options);

// The warning's sentence, or an empty text when there is nothing to warn
// about: strip templates, a detected source, no detection running and a
// printer that cannot cut.
QString cutSupportWarning(const QList<RemoteTemplate>& templates, const PrinterCapabilities& capabilities,
                          bool isDiscovering);

}  // namespace PrintSetupRules
