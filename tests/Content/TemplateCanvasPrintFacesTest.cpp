// The editor's canvas and the print draw a template's texts in the same face:
// real Lato and Comfortaa files, uploaded to the account and registered
// through the font library, drawn by the editor's own element items in an
// offscreen window and by the print's compositor, both at scale 2. Lato has
// a face for every weight asked for; Comfortaa has light, regular and bold
// only, so 500 and 600 fall to its neighbours on both sides alike.

#include "AwaitTask.h"
#include "InlineQmlView.h"
#include "ScriptedHttpPeer.h"

#include "Content/TemplateEditorViewModel.h"
#include "Media/FontLibrary.h"
#include "Media/TemplateCompositor.h"

#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double printScale = 2;
constexpr int templateWidth = 600;
constexpr int templateHeight = 420;

// The rows of `image` holding ink (a pixel darker than mid grey), as bands
// of consecutive rows, each with the first and last column of its ink.
struct InkBand {
    int top, bottom, left, right;
};

bool isInk(QRgb pixel) { return qGray(pixel) < 128; }

QList<InkBand> inkBands(const QImage& image) {
    QList<InkBand> bands;
    bool open = false;
    for (int y = 0; y < image.height(); ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (!isInk(image.pixel(x, y))) continue;
            if (left < 0) left = x;
            right = x;
        }
        if (left < 0) {
            open = false;
            continue;
        }
        if (!open) bands.append({y, y, left, right});
        InkBand& band = bands.last();
        band.bottom = y;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
        open = true;
    }
    return bands;
}

// Lines of text: bands closer than a few rows belong to one line (the dots
// of an "i" above its stem).
QList<InkBand> textLines(const QImage& image) {
    QList<InkBand> lines;
    for (const InkBand& band : inkBands(image)) {
        if (!lines.isEmpty() && band.top - lines.last().bottom <= 6) {
            InkBand& line = lines.last();
            line.bottom = band.bottom;
            line.left = std::min(line.left, band.left);
            line.right = std::max(line.right, band.right);
        } else {
            lines.append(band);
        }
    }
    return lines;
}

qint64 inkCount(const QImage& image) {
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += isInk(image.pixel(x, y));
    return count;
}

qint64 inkDifference(const QImage& a, const QImage& b) {
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += isInk(a.pixel(x, y)) != isInk(b.pixel(x, y));
    return count;
}

QByteArray fontFile(const QString& path) {
    QFile file(QStringLiteral("/usr/share/fonts/truetype/") + path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class TemplateCanvasPrintFacesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The account's uploaded files, one per face, under two names.
        files = new QHash<QByteArray, QByteArray>;
        peer = new ScriptedHttpPeer([](const ScriptedHttpPeer::Request& request) {
            const auto found = files->constFind(request.target);
            if (found == files->constEnd()) return ScriptedHttpPeer::reply(404, "missing", "text/plain");
            return ScriptedHttpPeer::reply(200, *found, "font/ttf");
        });
        fontsFolder = new QTemporaryDir;
        library = new FontLibrary(fontsFolder->path());
        const struct {
            const char* name;
            const char* file;
        } uploads[] = {
            {"Canvas Lato", "lato/Lato-Thin.ttf"}, {"Canvas Lato", "lato/Lato-Light.ttf"},
            {"Canvas Lato", "lato/Lato-Regular.ttf"},  {"Canvas Lato", "lato/Lato-Medium.ttf"},
            {"Canvas Lato", "lato/Lato-Semibold.ttf"}, {"Canvas Lato", "lato/Lato-Bold.ttf"},
            {"Canvas Lato", "lato/Lato-Black.ttf"},    {"Canvas Rounded", "comfortaa/Comfortaa-Regular.ttf"},
            {"Canvas Rounded", "comfortaa/Comfortaa-Bold.ttf"},
        };
        int number = 0;
        for (const auto& upload : uploads) {
            const QByteArray target = "/fonts/" + QByteArray::number(++number) + ".ttf";
            files->insert(target, fontFile(QLatin1String(upload.file)));
            const RemoteCustomFont font{QStringLiteral("face-%1").arg(number), QLatin1String(upload.name),
                                        peer->origin() + QLatin1String(target), QStringLiteral("truetype")};
            EXPECT_TRUE(awaitTask(library->loadUploadedFont(font))) << upload.file;
        }
    }
    static void TearDownTestSuite() {
        delete library;
        delete fontsFolder;
        delete peer;
        delete files;
    }

    // A white template with one text element, black, in `family` at `weight`.
    static RemoteTemplate design(const QString& family, double weight) {
        RemoteTemplate t;
        t.id = QStringLiteral("tpl-faces");
        t.width = templateWidth;
        t.height = templateHeight;
        t.backgroundColor = QStringLiteral("#FFFFFF");
        RemoteTemplateElement text = RemoteTemplateElement::newText(40, 30, 400, 360);
        text.id = QStringLiteral("text-1");
        text.text = QStringLiteral("Summer garden party under the old walnut trees");
        text.fontFamily = family;
        text.fontSize = 48;
        text.fontWeight = weight;
        text.align = QStringLiteral("left");
        text.color = QStringLiteral("#000000");
        t.elements = {text};
        return t;
    }

    static QImage print(const RemoteTemplate& t) {
        const std::optional<QImage> composed = TemplateCompositor::compose(t, {}, {}, printScale);
        EXPECT_TRUE(composed.has_value());
        return composed ? composed->convertToFormat(QImage::Format_RGB32) : QImage();
    }

    // The element drawn by the editor's element item on a white canvas at
    // the print's scale, in a window of the print's size.
    static QImage canvas(const RemoteTemplate& t) {
        TemplateEditorViewModel model(nullptr, t.id);
        model.setTempl(t);
        model.setElements(t.elements);
        model.setIsLoading(false);
        InlineQmlView view;
        const QByteArray qml =
            "import QtQuick\nimport Vorquillane\nRectangle {\n color: \"white\"\n"
            " property TemplateEditorViewModel model\n"
            " TemplateElementHandleView { elementId: \"text-1\"; kind: \"text\";"
            " viewModel: parent.model; canvasScale: 2 }\n}\n";
        if (!view.create(qml, int(templateWidth * printScale), int(templateHeight * printScale),
                         {{QStringLiteral("model"), QVariant::fromValue(&model)}}))
            return QImage();
        return view.grab().convertToFormat(QImage::Format_RGB32);
    }

    static inline QHash<QByteArray, QByteArray>* files = nullptr;
    static inline ScriptedHttpPeer* peer = nullptr;
    static inline QTemporaryDir* fontsFolder = nullptr;
    static inline FontLibrary* library = nullptr;
};

TEST_F(TemplateCanvasPrintFacesTest, TheCanvasAndThePrintDrawEveryWeightInTheSameFace) {
    struct Case {
        const char* family;
        double weight;
        const char* face;   // the style the weight resolves to (below 200 counts as 200)
    };
    const Case cases[] = {
        {"Canvas Lato", 100, "Thin"},     {"Canvas Lato", 300, "Light"},   {"Canvas Lato", 400, "Regular"},
        {"Canvas Lato", 500, "Medium"},       {"Canvas Lato", 600, "Semibold"}, {"Canvas Lato", 700, "Bold"},
        {"Canvas Lato", 900, "Black"},        {"Canvas Rounded", 100, "Light"}, {"Canvas Rounded", 300, "Light"},
        {"Canvas Rounded", 400, "Regular"},   {"Canvas Rounded", 500, "Regular"},
        {"Canvas Rounded", 600, "Bold"},      {"Canvas Rounded", 700, "Bold"}, {"Canvas Rounded", 900, "Bold"},
    };
    ASSERT_EQ(FontLibrary::templateFamily(QStringLiteral("Canvas Lato")), "Lato");
    ASSERT_EQ(FontLibrary::templateFamily(QStringLiteral("Canvas Rounded")), "Comfortaa");
    QHash<QString, qint64> printedInk;
    for (const Case& c : cases) {
        const QString label = QStringLiteral("%1 %2").arg(QLatin1String(c.family)).arg(c.weight);
        SCOPED_TRACE(label.toStdString());
        const QFont face = FontLibrary::templateFace(QLatin1String(c.family), FontLibrary::weight(c.weight));
        EXPECT_EQ(QFontInfo(face).styleName(), QLatin1String(c.face));

        const RemoteTemplate t = design(QLatin1String(c.family), c.weight);
        const QImage printed = print(t);
        const QImage drawn = canvas(t);
        ASSERT_EQ(printed.size(), drawn.size());
        const QList<InkBand> printedLines = textLines(printed);
        const QList<InkBand> drawnLines = textLines(drawn);
        ASSERT_GE(printedLines.size(), 3) << "the text wraps";
        ASSERT_EQ(drawnLines.size(), printedLines.size());
        for (qsizetype i = 0; i < printedLines.size(); ++i) {
            // A line that broke elsewhere ends elsewhere.
            EXPECT_NEAR(drawnLines[i].left, printedLines[i].left, 1) << "line " << i;
            EXPECT_NEAR(drawnLines[i].right, printedLines[i].right, 1) << "line " << i;
            EXPECT_NEAR(drawnLines[i].top, printedLines[i].top, 1) << "line " << i;
        }
        const qint64 ink = inkCount(printed);
        ASSERT_GT(ink, 0);
        EXPECT_LE(double(inkDifference(printed, drawn)), 0.01 * double(ink)) << inkDifference(printed, drawn);
        printedInk.insert(label, ink);
    }
    // The print draws each of Lato's faces: more ink with every step.
    const double latoWeights[] = {100, 300, 400, 500, 600, 700, 900};
    for (size_t i = 1; i < std::size(latoWeights); ++i)
        EXPECT_GT(printedInk.value(QStringLiteral("Canvas Lato %1").arg(latoWeights[i])),
                  printedInk.value(QStringLiteral("Canvas Lato %1").arg(latoWeights[i - 1])))
            << latoWeights[i];
    // Comfortaa's missing weights print its neighbours' faces.
    EXPECT_EQ(printedInk.value("Canvas Rounded 500"), printedInk.value("Canvas Rounded 400"));
    EXPECT_EQ(printedInk.value("Canvas Rounded 600"), printedInk.value("Canvas Rounded 700"));
    EXPECT_EQ(printedInk.value("Canvas Rounded 900"), printedInk.value("Canvas Rounded 700"));
}

TEST_F(TemplateCanvasPrintFacesTest, TheNewTextDefaultPrintsSemiboldWhereTheFamilyHasIt) {
    RemoteTemplateElement text = RemoteTemplateElement::newText(0, 0, 100, 40);
    ASSERT_EQ(text.fontWeight, 600);
    const QFont face = FontLibrary::templateFace(QStringLiteral("Canvas Lato"), FontLibrary::weight(text.fontWeight));
    EXPECT_EQ(QFontInfo(face).styleName(), "Semibold");
    // Drawn alike by the print and by the other faces' lookups.
    EXPECT_EQ(FontLibrary::templateFont(QStringLiteral("Canvas Lato"), 24, FontLibrary::weight(600)).weight(),
              face.weight());
    const QImage semibold = print(design(QStringLiteral("Canvas Lato"), 600));
    const QImage bold = print(design(QStringLiteral("Canvas Lato"), 700));
    EXPECT_LT(inkCount(semibold), inkCount(bold));
}

}  // namespace
