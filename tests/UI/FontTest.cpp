/*
 * Checks which font face a family and weight end up on by parsing the name table of the font Qt
 * resolved, so a silent substitution shows as a different name. The weight test calls the font
 * functions through pointers, and the style test does the same check on the ready-made fonts and
 * their Fonts counterparts. Both need the faces registered beforehand, and the last test covers
 * that registration and its resource files.
 */
#include "UI/Font.h"
#include "UI/Fonts.h"

#include <QFile>
#include <QRawFont>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The PostScript name (name id 6) from the font file's own name table.
QString postScriptNameInFontFile(const QFont& font) {
    // The raw font is the physical face Qt matched, whereas QFont itself would just repeat what
    // was requested.
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray table = raw.fontTable("name");
    // The header takes 6 bytes. A missing table arrives as an empty array and ends here too, and
    // the empty result then fails the comparison with the expected face.
    if (table.size() < 6) return {};
    const auto* data = reinterpret_cast<const uchar*>(table.constData());
    const int count = qFromBigEndian<quint16>(data + 2);
    const int strings = qFromBigEndian<quint16>(data + 4);
    for (int i = 0; i < count; ++i) {
        // Records of 12 bytes follow the header, so record 2 starts at byte 6 + 24 = 30.
        const uchar* record = data + 6 + 12 * i;
        if (record + 12 > data + table.size()) break;
        const int platform = qFromBigEndian<quint16>(record);
        const int nameId = qFromBigEndian<quint16>(record + 6);
        const int length = qFromBigEndian<quint16>(record + 8);
        const int offset = qFromBigEndian<quint16>(record + 10);
        // Offsets count from the string area: with strings 200, offset 40 and length 24, the table
        // needs at least 264 bytes. A record that points past the end is skipped and the search
        // goes on.
        if (nameId != 6 || strings + offset + length > table.size()) continue;
        const QByteArray bytes = table.mid(strings + offset, length);
        // Platforms 0 and 3 store UTF-16 big-endian, so "Manrope-Bold" takes 24 bytes there and 12
        // on platform 1.
        if (platform == 3 || platform == 0) {
            QString text;
            // The c + 1 bound drops an odd last byte instead of reading past the end.
            for (int c = 0; c + 1 < bytes.size(); c += 2)
                text.append(QChar(qFromBigEndian<quint16>(bytes.constData() + c)));
            return text;
        }
        if (platform == 1) return QString::fromLatin1(bytes);
    }
    return {};
}

using W = Font::Weight;

}  // namespace

// Each row of the weight tables lands on the face of that PostScript name,
// read back from the font file Qt chose.
TEST(Font, EveryWeightRowGivesItsFace) {
    // Unlisted weights don't go to the nearest face: 650 gives Regular in materialM, 450 gives
    // Bold in vorquilDisplay and 750 gives Medium in lexend.
    const struct {
        QFont (*function)(double, W);
        W weight;
        const char* face;
    } rows[] = {
        {Font::materialM, W::bold, "Manrope-Bold"},
        {Font::brand, W::heavy, "Manrope-Bold"},
        {Font::vorquil, W::black, "Manrope-Bold"},
        {Font::materialM, W::semibold, "Manrope-SemiBold"},
        {Font::materialM, W::medium, "Manrope-Medium"},
        {Font::materialM, W::regular, "Manrope-Regular"},
        {Font::vorquil, W::light, "Manrope-Regular"},
        {Font::brand, W::thin, "Manrope-Regular"},
        {Font::materialM, W::ultraLight, "Manrope-Regular"},
        {Font::materialM, W(650), "Manrope-Regular"},   // a custom weight: the last face
        {Font::vorquilDisplay, W::heavy, "Manrope-ExtraBold"},
        {Font::materialMDisplay, W::black, "Manrope-ExtraBold"},
        {Font::vorquilDisplay, W::regular, "Manrope-Medium"},
        {Font::vorquilDisplay, W::medium, "Manrope-Medium"},
        {Font::vorquilDisplay, W::bold, "Manrope-Bold"},
        {Font::vorquilDisplay, W::semibold, "Manrope-Bold"},
        {Font::materialMDisplay, W::light, "Manrope-Bold"},
        {Font::vorquilDisplay, W::thin, "Manrope-Bold"},
        {Font::vorquilDisplay, W::ultraLight, "Manrope-Bold"},
        {Font::vorquilDisplay, W(450), "Manrope-Bold"},
        {Font::lexend, W::bold, "Lexend-Bold"},
        {Font::lexend, W::heavy, "Lexend-Bold"},
        {Font::lexend, W::black, "Lexend-Bold"},
        {Font::lexend, W::semibold, "Lexend-SemiBold"},
        {Font::lexend, W::regular, "Lexend-Medium"},
        {Font::lexend, W::medium, "Lexend-Medium"},
        {Font::lexend, W::light, "Lexend-Medium"},
        {Font::lexend, W::ultraLight, "Lexend-Medium"},
        {Font::lexend, W(750), "Lexend-Medium"},
    };
    for (const auto& row : rows) {
        const QFont font = row.function(20, row.weight);
        // The pixelSize check below also proves the size was set in pixels, since a font sized in
        // points reports -1.
        EXPECT_EQ(postScriptNameInFontFile(font), QLatin1String(row.face)) << "weight " << int(row.weight);
        EXPECT_EQ(font.pixelSize(), 20);
    }
}

TEST(Font, NamedStylesAndTheQmlNamesMatchTheFunctions) {
    const struct {
        QFont font;
        const char* face;
        int size;
    } styles[] = {
        {Font::brandTitle(), "Manrope-Bold", 28},
        {Font::brandHeadline(), "Manrope-SemiBold", 17},
        {Font::brandBody(), "Manrope-Regular", 14},
        {Font::brandCaption(), "Manrope-Medium", 12},
        {Fonts::brandTitle(), "Manrope-Bold", 28},
        // QML's own weights pass straight through: Font.DemiBold is semibold.
        {Fonts::lexend(18, QFont::DemiBold), "Lexend-SemiBold", 18},
        {Fonts::vorquilDisplay(20, QFont::Normal), "Manrope-Medium", 20},
    };
    for (const auto& style : styles) {
        EXPECT_EQ(postScriptNameInFontFile(style.font), QLatin1String(style.face));
        EXPECT_EQ(style.font.pixelSize(), style.size);
    }
    // Built once and shared.
    EXPECT_EQ(&Font::brandBody(), &Font::brandBody());
}

TEST(Font, FacesAreRegisteredOnceFromTheEmbeddedFiles) {
    // The test main registered them already; a second call adds nothing.
    EXPECT_TRUE(Font::registerApplicationFaces().isEmpty());
    // The ":/" prefix makes QFile look in the resources built into the program, not on disk.
    for (const char* file : {":/Vorquillane/fonts/Manrope-Regular.ttf", ":/Vorquillane/fonts/Lexend_700Bold.ttf",
                             ":/Vorquillane/fonts/Manrope-OFL.txt", ":/Vorquillane/fonts/Lexend-OFL.txt"})
        EXPECT_TRUE(QFile::exists(QString::fromLatin1(file))) << file;
}
