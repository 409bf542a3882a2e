#pragma once

#include "Model/BrandFont.h"

#include <QFont>
#include <QString>
#include <QStringList>

// The application's two typefaces, picked by weight.
//
// Manrope (operator screens and most text) and Lexend (the guest screens)
// travel inside the application and are registered once, before the first
// window, by registerApplicationFaces(). Every function returns the face that
// its weight table names, at `size` points (one point is one device-independent
// pixel; the size is rounded to whole pixels). The returned QFont asks for the
// face's own family and weight, so Qt's matching lands on exactly that face.
//
//   materialM / brand / vorquil:        bold, heavy, black -> Manrope-Bold;
//                                       semibold -> SemiBold; medium -> Medium;
//                                       any other -> Manrope-Regular
//   vorquilDisplay / materialMDisplay:  heavy, black -> Manrope-ExtraBold;
//                                       regular, medium -> Manrope-Medium;
//                                       any other -> Manrope-Bold
//   lexend:                             bold, heavy, black -> Lexend-Bold;
//                                       semibold -> Lexend-SemiBold;
//                                       any other -> Lexend-Medium
//
// A weight that equals none of the named weights (a custom numeric weight)
// takes the last face of its list. QML reaches these through the `Fonts`
// singleton (QML keeps the name `Font` for its own enumeration).
//
// Threading: the functions are pure and may be called from any thread; the
// four named styles are built once, under a once-guard.
class Font {
public:
    // The view framework's named weights, numbered as QFont::Weight (and QML's
    // Font.Light ... Font.Black) so a QML weight passes straight through. Any
    // other number is a custom weight.
    enum class Weight : int {
        ultraLight = 100,
        thin = 200,
        light = 300,
        regular = 400,
        medium = 500,
        semibold = 600,
        bold = 700,
        heavy = 800,
        black = 900,
    };

    // The eight embedded faces.
    enum class Face {
        manropeRegular,
        manropeMedium,
        manropeSemiBold,
        manropeBold,
        manropeExtraBold,
        lexendMedium,
        lexendSemiBold,
        lexendBold,
    };

    static QFont materialM(double size, Weight weight);
    static QFont brand(double size, Weight weight) { return materialM(size, weight); }
    static QFont vorquil(double size, Weight weight) { return materialM(size, weight); }
    static QFont vorquilDisplay(double size, Weight weight);
    static QFont materialMDisplay(double size, Weight weight) { return vorquilDisplay(size, weight); }
    static QFont lexend(double size, Weight weight);

    // The desktop's own face at `size` points and `weight`, in a design: the
    // standard design is the application's default family, serif and
    // monospaced ask fontconfig for "serif" and "monospace"; there is no
    // rounded system face here, so rounded draws in the default family.
    static QFont system(double size, Weight weight, FontDesign design = FontDesign::standard);

    // Named styles, created once on first use.
    static const QFont& brandTitle();      // vorquilDisplay(28, bold)
    static const QFont& brandHeadline();   // vorquil(17, semibold)
    static const QFont& brandBody();       // vorquil(14, regular)
    static const QFont& brandCaption();    // vorquil(12, medium)

    // The face each table picks for `weight`.
    static Face textFace(Weight weight);
    static Face displayFace(Weight weight);
    static Face lexendFace(Weight weight);

    // "Manrope-Bold", ...: the face's PostScript name.
    static QString postScriptName(Face face);
    // The face at `size`.
    static QFont font(Face face, double size);

    // Registers the embedded faces with the application's font database.
    // Call once after the application object exists and before the first
    // window; later calls do nothing. Returns the PostScript names of faces
    // that could not be registered (empty when all are in place).
    static QStringList registerApplicationFaces();
};
