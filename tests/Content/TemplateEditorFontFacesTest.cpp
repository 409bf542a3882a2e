// The faces the editor screen draws with, against the real stand-in service
// over HTTPS: a font uploaded on the screen draws the canvas's texts, its
// row in the fonts panel and its row in the font picker; the picker's
// catalogue rows take the faces of the stand-in's web-font stylesheets,
// and a family the stylesheets do not know keeps its fallback and can
// still be picked.

#include "TemplateEditorServiceFixture.h"

#include "QmlViewLoader.h"
#include "TemplateEditorViewFixtures.h"
#include "ViewFixtures.h"

#include "Content/TemplateEditorViewState.h"

#include <QFile>
#include <QFontInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

class TemplateEditorFontFacesTest : public TemplateEditorServiceTest {
protected:
    void TearDown() override {
        UserDefaults::standard().setValue(QStringLiteral("webFontHost"), QStringLiteral("127.0.0.1:1"));
        TemplateEditorServiceTest::TearDown();
    }

    // Searched from the window's root, so that items of popups are found too.
    static QQuickItem* faceItem(QQuickItem* root, const QString& name) {
        if (!root) return nullptr;
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = faceItem(child, name)) return found;
        return nullptr;
    }
    // The first item under `root` (itself included) that has a `font` and shows `text`.
    static QQuickItem* textItem(QQuickItem* root, const QString& text) {
        if (!root) return nullptr;
        if (root->property("text").toString() == text && root->property("font").isValid()) return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = textItem(child, text)) return found;
        return nullptr;
    }
    // The family the font database matched for the font an item draws with.
    static QString drawnFamily(QQuickItem* item) {
        return item ? QFontInfo(item->property("font").value<QFont>()).family() : QString();
    }
    static QPoint centreOf(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // Opens the font picker of the text panel and shows the row of `entry`.
    static QQuickItem* pickerRow(QmlViewLoader& loader, const QString& entry) {
        QQuickItem* root = loader.window()->contentItem();
        if (!faceItem(root, QStringLiteral("fontPickerRows")) ||
            !faceItem(root, QStringLiteral("fontPickerRows"))->isVisible())
            QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centreOf(faceItem(root, QStringLiteral("fontPickerTrigger"))));
        QQuickItem* row = nullptr;
        waitUntil([&] {
            QQuickItem* rows = faceItem(root, QStringLiteral("fontPickerRows"));
            if (!rows) return false;
            row = faceItem(rows, QStringLiteral("fontRow-") + entry);
            if (row) {
                // Made ahead of the view, perhaps: scrolled to, so a click reaches it.
                const double end = std::max(0.0, rows->property("contentHeight").toDouble() - rows->height());
                rows->setProperty("contentY", std::min(end, row->y()));
                return true;
            }
            // Rows are made as the list scrolls: move on a page.
            const double end = rows->property("contentHeight").toDouble() - rows->height();
            rows->setProperty("contentY", std::min(end, rows->property("contentY").toDouble() + rows->height() / 2));
            return false;
        }, 5000);
        return row;
    }
};

// Columns of `image` within `box` holding a pixel darker than mid grey: the
// width of the ink from its first to its last column.
int drawnInkWidth(const QImage& image, const QRect& box) {
    int first = -1;
    int last = -1;
    const QRect inside = box.intersected(image.rect());
    for (int x = inside.left(); x <= inside.right(); ++x) {
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) >= 96) continue;
            if (first < 0) first = x;
            last = x;
            break;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

QJsonObject monoTextElement(const QString& id, double y, const QString& text) {
    return {{"id", id},      {"kind", "text"},       {"x", 20},          {"y", y},
            {"w", 1150},     {"h", 140},             {"text", text},     {"fontFamily", "Mono Upload"},
            {"fontSize", 80}, {"color", "#000000"},  {"align", "left"}, {"opacity", 100}};
}

}  // namespace

TEST_F(TemplateEditorFontFacesTest, AnUploadedFontDrawsTheCanvasTextsAndItsRowsInItsFace) {
    // Narrow and wide letters, ten each, in the font about to be uploaded: a
    // monospaced face draws both runs about as wide, the fallback does not.
    const QString id = createTemplate({{"elements", QJsonArray{monoTextElement("narrow", 40, "iiiiiiiiii"),
                                                               monoTextElement("wide", 300, "MMMMMMMMMM")}}});
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(QStringLiteral("TemplateEditorView"),
                            {{"store", QVariant::fromValue(store.get())}, {"templateID", id}}, 1180, 1136, &error))
        << error.toStdString();
    ASSERT_TRUE(waitUntil([&] { return loader.item(QStringLiteral("element-wide")) != nullptr; }, 10000));
    auto* state = qvariant_cast<TemplateEditorViewState*>(loader.object()->property("viewState"));
    ASSERT_NE(state, nullptr);
    TemplateEditorViewModel* model = state->viewModel();
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }, 10000));
    const auto inkRatio = [&] {
        const QImage shot = loader.window()->grabWindow();
        const auto box = [&](const char* name) {
            QQuickItem* item = loader.item(QLatin1String(name));
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
        };
        const int wide = drawnInkWidth(shot, box("element-wide"));
        return wide > 0 ? double(drawnInkWidth(shot, box("element-narrow"))) / wide : 0.0;
    };
    const double before = inkRatio();
    EXPECT_GT(before, 0.0);
    EXPECT_LT(before, 0.6);

    QFile woff2(QStringLiteral("/usr/share/fonts/woff2/dejavu/DejaVuSansMono.woff2"));
    ASSERT_TRUE(woff2.open(QIODevice::ReadOnly));
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("Mono Upload.woff2"));
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(woff2.readAll());
    copy.close();
    awaitTask(state->uploadFontFile(QUrl::fromLocalFile(path)));
    ASSERT_FALSE(model->saveError().has_value()) << model->saveError()->toStdString();
    // Registered in the background.
    ASSERT_TRUE(waitUntil([] { return FontLibrary::templateFamily(QStringLiteral("Mono Upload")).has_value(); }, 10000));
    const QString registered = *FontLibrary::templateFamily(QStringLiteral("Mono Upload"));

    EXPECT_TRUE(waitUntil([&] { return inkRatio() > 0.85; }, 5000)) << inkRatio();

    // The fonts panel lists it (nothing selected: the canvas inspector).
    QQuickItem* panelRow = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (int row = 0; row < 20 && !panelRow; ++row)
            panelRow = textItem(loader.item(QStringLiteral("fontRow%1").arg(row)), QStringLiteral("Mono Upload"));
        return panelRow != nullptr;
    }, 5000));

    // The picker: the trigger and the row of "Your fonts" in its face.
    model->setSelectedElementID(QStringLiteral("narrow"));
    ASSERT_TRUE(waitUntil([&] { return loader.item(QStringLiteral("fontPickerTitle")) != nullptr; }, 5000));
    EXPECT_TRUE(waitUntil([&] { return drawnFamily(loader.item(QStringLiteral("fontPickerTitle"))) == registered; }, 5000))
        << drawnFamily(loader.item(QStringLiteral("fontPickerTitle"))).toStdString();
    QQuickItem* row = pickerRow(loader, QStringLiteral("Mono Upload"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(drawnFamily(textItem(row, QStringLiteral("Mono Upload"))), registered);
}

TEST_F(TemplateEditorFontFacesTest, PickerRowsTakeTheStylesheetFacesAndAnUnknownFamilyKeepsItsFallback) {
    UserDefaults::standard().setValue(QStringLiteral("webFontHost"), QUrl(service->origin()).authority());
    std::unique_ptr<ViewFixture> fixture = ViewFixtures::make(QStringLiteral("template-inspector-text"));
    ASSERT_NE(fixture, nullptr);
    QmlViewLoader loader;
    QString error;
    ASSERT_TRUE(loader.load(fixture->view, fixture->properties, 1180, 1136, &error)) << error.toStdString();
    TemplateEditorViewModel* model = TemplateEditorViewFixtures::model(*fixture);
    const QString selected = *model->selectedElementID();

    // Lato and Manrope are among the stand-in's families; Roboto is not.
    for (const QString& family : {QStringLiteral("Lato"), QStringLiteral("Manrope")}) {
        QQuickItem* row = pickerRow(loader, family);
        ASSERT_NE(row, nullptr) << family.toStdString();
        EXPECT_TRUE(waitUntil([&] { return drawnFamily(textItem(row, family)) == family; }, 10000))
            << family.toStdString() << ": " << drawnFamily(textItem(row, family)).toStdString();
    }
    QQuickItem* roboto = pickerRow(loader, QStringLiteral("Roboto"));
    ASSERT_NE(roboto, nullptr);
    // Both forms asked and refused, the load over.
    const auto robotoAsks = [&] {
        int asks = 0;
        for (const auto& request : service->accessLog())
            if (request.path == QLatin1String("/css2") &&
                (request.query == QLatin1String("family=Roboto") ||
                 request.query.startsWith(QLatin1String("family=Roboto:")) ||
                 request.query.startsWith(QLatin1String("family=Roboto%3A"))))
                ++asks;
        return asks;
    };
    ASSERT_TRUE(waitUntil([&] {
        return robotoAsks() == 2 && !FontLibrary::shared().loadingKeys().contains(QStringLiteral("gf-roboto"));
    }, 10000)) << robotoAsks();
    EXPECT_FALSE(FontLibrary::templateFamily(QStringLiteral("Roboto")).has_value());
    EXPECT_NE(drawnFamily(textItem(roboto, QStringLiteral("Roboto"))), QStringLiteral("Roboto"));

    QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centreOf(roboto));
    for (const RemoteTemplateElement& e : model->elements())
        if (e.id == selected) EXPECT_EQ(e.fontFamily, QStringLiteral("Roboto"));
}
