/*
 * Turns a size and a weight into a QFont for an embedded face or for the desktop's own. A weight
 * table picks a face, the face indexes a row of faceTable, and that row's family and weight go
 * into the font asked for. Registration reads the same rows, so the names requested and the files
 * loaded stay in one place. Until registerApplicationFaces() has run, Qt's matching has no
 * embedded face to find.
 */
#include "Font.h"

#include <QFontDatabase>
#include <QMutex>

#include <cmath>

namespace {

struct FaceInfo {
    const char* postScriptName;
    const char* family;
    QFont::Weight weight;
    const char* resource;
};

// In the order of Font::Face.
constexpr FaceInfo faceTable[] = {
    {"Manrope-Regular", "Manrope", QFont::Normal, ":/Vorquillane/fonts/Manrope-Regular.ttf"},
    {"Manrope-Medium", "Manrope", QFont::Medium, ":/Vorquillane/fonts/Manrope-Medium.ttf"},
    {"Manrope-SemiBold", "Manrope", QFont::DemiBold, ":/Vorquillane/fonts/Manrope-SemiBold.ttf"},
    {"Manrope-Bold", "Manrope", QFont::Bold, ":/Vorquillane/fonts/Manrope-Bold.ttf"},
    {"Manrope-ExtraBold", "Manrope", QFont::ExtraBold, ":/Vorquillane/fonts/Manrope-ExtraBold.ttf"},
    {"Lexend-Medium", "Lexend", QFont::Medium, ":/Vorquillane/fonts/Lexend_500Medium.ttf"},
    {"Lexend-SemiBold", "Lexend", QFont::DemiBold, ":/Vorquillane/fonts/Lexend_600SemiBold.ttf"},
    {"Lexend-Bold", "Lexend", QFont::Bold, ":/Vorquillane/fonts/Lexend_700Bold.ttf"},
};

// The enumerator is the index and has no range check, so a face added to Font::Face needs its row
// at the same position in faceTable.
const FaceInfo& faceInfo(Font::Face face) { return faceTable[int(face)]; }

}  // namespace

// Matches named weights exactly: light, like a custom 650, falls to Manrope-Regular and not to the
// nearest face.
Font::Face Font::textFace(Weight weight) {
    switch (weight) {
    case Weight::bold:
    case Weight::heavy:
    case Weight::black: return Face::manropeBold;
    case Weight::semibold: return Face::manropeSemiBold;
    case Weight::medium: return Face::manropeMedium;
    default: return Face::manropeRegular;
    }
}

// Semibold and bold share the default with the weights below regular, so thin gives Manrope-Bold
// while regular gives Manrope-Medium.
Font::Face Font::displayFace(Weight weight) {
    switch (weight) {
    case Weight::heavy:
    case Weight::black: return Face::manropeExtraBold;
    case Weight::regular:
    case Weight::medium: return Face::manropeMedium;
    default: return Face::manropeBold;
    }
}

Font::Face Font::lexendFace(Weight weight) {
    switch (weight) {
    case Weight::bold:
    case Weight::heavy:
    case Weight::black: return Face::lexendBold;
    case Weight::semibold: return Face::lexendSemiBold;
    default: return Face::lexendMedium;
    }
}

QString Font::postScriptName(Face face) { return QString::fromLatin1(faceInfo(face).postScriptName); }

QFont Font::font(Face face, double size) {
    const FaceInfo& info = faceInfo(face);
    QFont result(QString::fromLatin1(info.family));
    result.setWeight(info.weight);
    result.setStyle(QFont::StyleNormal);
    // lround takes halves away from zero, so 10.5 asks for 11 pixels; 0.3 rounds to 0 and is
    // raised to 1, because Qt refuses a pixel size of zero. NaN and infinity cannot be rounded to
    // an integer and also give 1.
    result.setPixelSize(std::isfinite(size) ? std::max(1, int(std::lround(size))) : 1);
    return result;
}

QFont Font::materialM(double size, Weight weight) { return font(textFace(weight), size); }
QFont Font::vorquilDisplay(double size, Weight weight) { return font(displayFace(weight), size); }
QFont Font::lexend(double size, Weight weight) { return font(lexendFace(weight), size); }

QFont Font::system(double size, Weight weight, FontDesign design) {
    QFont result;
    switch (design) {
    case FontDesign::serif:
        result.setFamilies({QStringLiteral("serif")});
        result.setStyleHint(QFont::Serif);
        break;
    case FontDesign::monospaced:
        result.setFamilies({QStringLiteral("monospace")});
        result.setStyleHint(QFont::Monospace);
        break;
    case FontDesign::rounded:
    case FontDesign::standard: break;
    }
    result.setPixelSize(std::isfinite(size) ? std::max(1, int(std::lround(size))) : 1);
    result.setWeight(QFont::Weight(int(weight)));
    return result;
}

const QFont& Font::brandTitle() {
    static const QFont style = vorquilDisplay(28, Weight::bold);
    return style;
}

const QFont& Font::brandHeadline() {
    static const QFont style = vorquil(17, Weight::semibold);
    return style;
}

const QFont& Font::brandBody() {
    static const QFont style = vorquil(14, Weight::regular);
    return style;
}

const QFont& Font::brandCaption() {
    static const QFont style = vorquil(12, Weight::medium);
    return style;
}

QStringList Font::registerApplicationFaces() {
    static QMutex lock;
    static bool registered = false;
    static QStringList missing;
    // Held while the faces load, so a second thread waits for the full list of missing names.
    QMutexLocker locker(&lock);
    if (registered) return missing;
    // Set before the loop, so a face that fails is not tried again; later calls return the same
    // list.
    registered = true;
    for (const FaceInfo& info : faceTable) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(info.resource)) < 0)
            missing.append(QString::fromLatin1(info.postScriptName));
    }
    return missing;
}
