// The font library's catalogue, keys and lookups.

#include "FontLibrary.h"

#include "Core/AppPaths.h"
#include "Media/FontFamilyRegistry.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace font_library_catalogue {

// Builds one section of the catalogue from key and family pairs. The family is stored twice, as
// the second field, shown as the label, and as the fourth, which the system rows leave empty. The
// text is read as Latin-1, so rows must keep to that range.
QList<FontLibraryOption> group(const QString& name, std::initializer_list<std::pair<const char*, const char*>> rows) {
    QList<FontLibraryOption> options;
    for (const auto& [key, family] : rows)
        options.append({QString::fromLatin1(key), QString::fromLatin1(family), name, QString::fromLatin1(family)});
    return options;
}

// Kept apart from googleOptions so that these rows stay out of allOptions while loadableOptions
// still finds them.
const QList<FontLibraryOption>& templateOnlyOptions() {
    static const QList<FontLibraryOption> options = group(QStringLiteral("Sans-serif"), {{"gf-rubik", "Rubik"}});
    return options;
}

// One point of the screens is one pixel of QML.
void applySize(QFont& font, double size) {
    // Rounds to whole pixels with a minimum of 1: 12.5 gives 13, 0.3 gives 1, and NaN or an
    // infinity gives 1 as well. The cap of 100000 keeps huge sizes within the range of int.
    font.setPixelSize(std::isfinite(size) ? std::max(1, int(std::lround(std::min(size, 100000.0)))) : 1);
}

}  // namespace font_library_catalogue

using namespace font_library_catalogue;

FontLibrary::FontLibrary(QString fontsDirectory, QObject* parent)
    : QObject(parent), m_fontsDirectory(std::move(fontsDirectory)) {}

FontLibrary::~FontLibrary() = default;

FontLibrary& FontLibrary::shared() {
    // Allocated and never deleted, so no destructor runs at process exit, when the application
    // object may already be gone.
    static FontLibrary* library = new FontLibrary;
    return *library;
}

QString FontLibrary::fontsDirectory() const {
    // An empty directory means the default one, which is worked out at each call rather than in
    // the constructor.
    return m_fontsDirectory.isEmpty() ? AppPaths::vorquillaneSupport() + QStringLiteral("/Fonts") : m_fontsDirectory;
}

const QList<FontLibrary::Option>& FontLibrary::systemOptions() {
    // keyFont handles "serif", "rounded" and "mono" by name, so a new key here needs a branch
    // there too, or an entry in m_familyByKey, to look different from the default font.
    static const QList<Option> options = {
        {QStringLiteral("system"), QStringLiteral("System"), QStringLiteral("System"), std::nullopt},
        {QStringLiteral("serif"), QStringLiteral("Serif"), QStringLiteral("System"), std::nullopt},
        {QStringLiteral("rounded"), QStringLiteral("Rounded"), QStringLiteral("System"), std::nullopt},
        {QStringLiteral("mono"), QStringLiteral("Monospace"), QStringLiteral("System"), std::nullopt},
    };
    return options;
}

const QList<FontLibrary::Option>& FontLibrary::googleOptions() {
    // Keys are written out because they cannot be derived from the family: "gf-jakarta" stands for
    // "Plus Jakarta Sans". Code that looks options up compares these keys exactly, so renaming one
    // breaks every place that still holds the old key.
    static const QList<Option> options = [] {
        QList<Option> all;
        all += group(QStringLiteral("Sans-serif"),
                     {{"gf-inter", "Inter"},
                      {"gf-roboto", "Roboto"},
                      {"gf-open-sans", "Open Sans"},
                      {"gf-lato", "Lato"},
                      {"gf-montserrat", "Montserrat"},
                      {"gf-poppins", "Poppins"},
                      {"gf-nunito", "Nunito"},
                      {"gf-raleway", "Raleway"},
                      {"gf-work-sans", "Work Sans"},
                      {"gf-manrope", "Manrope"},
                      {"gf-dm-sans", "DM Sans"},
                      {"gf-outfit", "Outfit"},
                      {"gf-jakarta", "Plus Jakarta Sans"},
                      {"gf-space-grotesk", "Space Grotesk"},
                      {"gf-sora", "Sora"}});
        all += group(QStringLiteral("Serif"), {{"gf-playfair", "Playfair Display"},
                                               {"gf-merriweather", "Merriweather"},
                                               {"gf-lora", "Lora"},
                                               {"gf-pt-serif", "PT Serif"},
                                               {"gf-cormorant", "Cormorant Garamond"},
                                               {"gf-libre-baskerville", "Libre Baskerville"},
                                               {"gf-crimson", "Crimson Text"}});
        all += group(QStringLiteral("Display"), {{"gf-bebas-neue", "Bebas Neue"},
                                                 {"gf-anton", "Anton"},
                                                 {"gf-oswald", "Oswald"},
                                                 {"gf-archivo-black", "Archivo Black"},
                                                 {"gf-righteous", "Righteous"},
                                                 {"gf-fredoka", "Fredoka"},
                                                 {"gf-baloo2", "Baloo 2"}});
        all += group(QStringLiteral("Script"), {{"gf-pacifico", "Pacifico"},
                                                {"gf-dancing-script", "Dancing Script"},
                                                {"gf-caveat", "Caveat"},
                                                {"gf-sacramento", "Sacramento"},
                                                {"gf-great-vibes", "Great Vibes"},
                                                {"gf-satisfy", "Satisfy"}});
        all += group(QStringLiteral("Monospace"), {{"gf-roboto-mono", "Roboto Mono"},
                                                   {"gf-jetbrains-mono", "JetBrains Mono"},
                                                   {"gf-space-mono", "Space Mono"},
                                                   {"gf-ibm-plex-mono", "IBM Plex Mono"}});
        return all;
    }();
    return options;
}

const QStringList& FontLibrary::templateBuiltinNames() {
    // These are family names, not keys. Each one except Georgia has a row in loadableOptions;
    // Georgia has its own branch in templateFace instead.
    static const QStringList names = {
        QStringLiteral("DM Sans"),          QStringLiteral("Baloo 2"),    QStringLiteral("Rubik"),
        QStringLiteral("Inter"),            QStringLiteral("Poppins"),    QStringLiteral("Playfair Display"),
        QStringLiteral("Bebas Neue"),       QStringLiteral("Pacifico"),   QStringLiteral("Caveat"),
        QStringLiteral("Georgia"),
    };
    return names;
}

// Searched by key and by family when loading: the catalogue, then the rows
// only templates reach.
const QList<FontLibrary::Option>& FontLibrary::loadableOptions() {
    // Calling the two functions builds their static lists first if needed, so this does not depend
    // on initialisation order.
    static const QList<Option> options = googleOptions() + templateOnlyOptions();
    return options;
}

// Joined anew on each call, so the result is a snapshot that later changes to the custom options
// do not touch.
QList<FontLibrary::Option> FontLibrary::allOptions() const { return systemOptions() + googleOptions() + m_customOptions; }

QString FontLibrary::label(const QString& key) const {
    // The lists are searched in this order, so a built-in row wins over a custom one with the same
    // key. Pointers avoid copying the lists.
    for (const QList<Option>* list : {&systemOptions(), &googleOptions(), &m_customOptions}) {
        const auto found = std::find_if(list->cbegin(), list->cend(), [&key](const Option& o) { return o.value == key; });
        if (found != list->cend()) return found->label;
    }
    // A custom key without a row still gets a label that tells it apart from the system font.
    if (key.startsWith(QLatin1String("custom-"))) return QStringLiteral("Custom font");
    return QStringLiteral("System");
}

QFont FontLibrary::font(const QString& key, double size, QFont::Weight weight) {
    return shared().keyFont(key, size, weight);
}

QFont FontLibrary::keyFont(const QString& key, double size, QFont::Weight weight) const {
    // Starts as the application's default font, which "system" and any key without a registered
    // family keep.
    QFont font;
    if (key == QLatin1String("serif")) {
        // A generic family name that the platform resolves to a real font; the style hint steers
        // the choice if the name finds no match.
        font.setFamilies({QStringLiteral("serif")});
        font.setStyleHint(QFont::Serif);
    } else if (key == QLatin1String("mono")) {
        font.setFamilies({QStringLiteral("monospace")});
        font.setStyleHint(QFont::Monospace);
    } else if (key == QLatin1String("rounded")) {
        // No rounded design of the system font here: the default design.
    } else if (const auto found = m_familyByKey.constFind(key); found != m_familyByKey.constEnd()) {
        // Reached only after the three names above, so a map entry under "serif", "mono" or
        // "rounded" has no effect. An entry gives the family name to ask the font database for,
        // which need not equal the label.
        font.setFamilies({*found});
    }
    applySize(font, size);
    font.setWeight(weight);
    return font;
}

QFont FontLibrary::templateFont(const std::optional<QString>& family, double size, QFont::Weight weight) {
    // The face is chosen by family and weight alone, so the size can be set afterwards.
    QFont font = templateFace(family, weight);
    applySize(font, size);
    return font;
}

// Chooses among the available weights in the way CSS font matching does. The preferred direction
// counts before the distance: for 600 with faces 500 and 900 the result is 900, although 500 is
// closer.
int FontLibrary::nearestFaceWeight(int wanted, const QList<int>& faces) {
    // Smaller ranks are better: the group of the face, then its distance.
    const auto rank = [wanted](int face) -> std::pair<int, int> {
        const int distance = std::abs(face - wanted);
        if (face == wanted) return {0, 0};
        // From 400 to 500, heavier faces up to 500 come first, then lighter ones, then those above
        // 500. For 400 with faces 300 and 500, the ranks are {2, 100} and {1, 100}, so 500 wins.
        if (wanted >= 400 && wanted <= 500) {
            if (face > wanted && face <= 500) return {1, distance};
            return {face < wanted ? 2 : 3, distance};
        }
        // Below 400 lighter faces are preferred and above 500 heavier ones; the other side is used
        // only when the preferred side has no face.
        if (wanted < 400) return {face < wanted ? 1 : 2, distance};
        return {face > wanted ? 1 : 2, distance};
    };
    // With no faces to choose from, the wanted weight is returned unchanged.
    int best = wanted;
    std::pair<int, int> bestRank{std::numeric_limits<int>::max(), 0};
    for (const int face : faces) {
        const std::pair<int, int> r = rank(face);
        // Two different weights never share a rank, so the order of the list does not affect the
        // result.
        if (r < bestRank) {
            bestRank = r;
            best = face;
        }
    }
    return best;
}

QFont FontLibrary::templateFace(const std::optional<QString>& family, QFont::Weight weight) {
    // Begins with the system font, which remains in place when none of the cases below yields a
    // name.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QString name;
    // The registry is asked first, because the name the font database gave a loaded face may
    // differ from the one the template uses.
    if (const std::optional<QString> registered = templateFamily(family)) {
        name = *registered;
    } else if (family == QStringLiteral("Georgia")) {
        name = *family;
        font.setStyleHint(QFont::Serif);
    } else if (family && !family->isEmpty() && *family != QLatin1String("system") &&
               QFontDatabase::hasFamily(*family)) {
        name = *family;
    }
    if (!name.isEmpty()) font.setFamilies({name});
    // The faces of the family the font database will draw (the system
    // font's, or a stand-in's, when the family is not installed).
    const QString drawn = QFontInfo(font).family();
    QList<int> faces;
    for (const QString& style : QFontDatabase::styles(drawn)) {
        // The font asked for is upright, so a weight that exists only in italic must not count.
        // With an upright 400 and an italic 700, only 400 is collected.
        if (QFontDatabase::italic(drawn, style)) continue;
        const int faceWeight = QFontDatabase::weight(drawn, style);
        // The font database reports -1 for a style it cannot find, and several styles, such as
        // different widths, can share one weight.
        if (faceWeight > 0 && !faces.contains(faceWeight)) faces.append(faceWeight);
    }
    // Asks for a weight the drawn family really has: 600 with faces 400 and 700 becomes 700. If no
    // upright face was collected, the wanted weight passes through.
    font.setWeight(QFont::Weight(nearestFaceWeight(int(weight), faces)));
    return font;
}

std::optional<QString> FontLibrary::templateFamily(const std::optional<QString>& family) {
    // No family, an empty one and "system" all mean the system font, so the registry is not asked.
    if (!family || family->isEmpty() || *family == QLatin1String("system")) return std::nullopt;
    // The key is written into a buffer each thread keeps, so a lookup (the
    // compositor makes one per text element) allocates nothing.
    thread_local QString key;
    // Shrinking to zero keeps the allocated buffer, whereas clear() would release it. The registry
    // only compares against the key during the call, so the next lookup can overwrite it.
    key.resize(0);
    key.append(u"name:").append(*family);
    return FontFamilyRegistry::shared().value(key);
}

void FontLibrary::registerTemplateFamily(const QString& family, const QString& registeredFamily) {
    // The prefix must stay the same as in templateFamily, or lookups will miss. Registering a
    // family again replaces its earlier name.
    FontFamilyRegistry::shared().setValue(QStringLiteral("name:") + family, registeredFamily);
}

// Maps a numeric weight to one of eight named weights by bands; a missing value or NaN counts as
// 400. For example 450 gives Normal, 650 gives DemiBold, and 900 or more, including positive
// infinity, gives Black.
QFont::Weight FontLibrary::weight(std::optional<double> value) {
    double w = value.value_or(400);
    if (std::isnan(w)) w = 400;
    // The limits below are whole numbers, so fractions are cut first: 399.9 becomes 399 and stays
    // Light, where it would otherwise pass the limit and become Normal.
    w = std::trunc(w);   // infinities stay what they are and compare as such
    if (w <= 199) return QFont::ExtraLight;
    if (w <= 399) return QFont::Light;
    if (w <= 499) return QFont::Normal;
    if (w <= 599) return QFont::Medium;
    if (w <= 699) return QFont::DemiBold;
    if (w <= 799) return QFont::Bold;
    if (w <= 899) return QFont::ExtraBold;
    return QFont::Black;
}

// Returns nothing until m_familyByKey has an entry for the key, so a catalogue key alone does not
// guarantee a result.
std::optional<QString> FontLibrary::registeredFamily(const QString& key) const {
    const auto found = m_familyByKey.constFind(key);
    if (found == m_familyByKey.constEnd()) return std::nullopt;
    return *found;
}

void FontLibrary::raiseRevision() {
    // Counted up before the signal, so a directly connected slot that reads the revision already
    // sees the new value.
    ++m_revision;
    Q_EMIT revisionChanged();
}
