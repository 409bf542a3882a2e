// The selection's outline and handles on the editor canvas show on any
// canvas colour: drawn by the editor's element item over white, black and
// mid-grey canvases, each mark holds a colour far from the canvas's own.

#include "InlineQmlView.h"
#include "ItemTree.h"

#include "Content/TemplateEditorViewModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The largest difference in grey level between `canvas` and a pixel of
// `image` within `area`.
int strongestContrast(const QImage& image, const QRect& area, QColor canvas) {
    int strongest = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, std::abs(qGray(image.pixel(x, y)) - qGray(canvas.rgb())));
    return strongest;
}

TEST(TemplateSelectionMarksTest, TheOutlineHandlesAndKnobShowOnWhiteBlackAndGreyCanvases) {
    RemoteTemplateElement text = RemoteTemplateElement::newText(100, 100, 200, 100);
    text.id = QStringLiteral("text-1");
    text.text = QString();   // the placeholder only, inside the box
    TemplateEditorViewModel model(nullptr, QStringLiteral("tpl-marks"));
    model.setElements({text});
    model.setSelectedElementID(text.id);
    model.setIsLoading(false);

    for (const char* colour : {"#FFFFFF", "#000000", "#808080"}) {
        SCOPED_TRACE(colour);
        InlineQmlView view;
        ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\nRectangle {\n property TemplateEditorViewModel model\n"
                                " TemplateElementHandleView { elementId: \"text-1\"; kind: \"text\";"
                                " selectedId: \"text-1\"; viewModel: parent.model; canvasScale: 1 }\n}\n",
                                400, 300,
                                {{QStringLiteral("model"), QVariant::fromValue(&model)},
                                 {QStringLiteral("color"), QColor(QLatin1String(colour))}}));
        QQuickItem* root = qobject_cast<QQuickItem*>(view.object.get());
        ASSERT_TRUE(itemNamed(root, QStringLiteral("handle-nw"))->isVisible());
        const QImage shot = view.grab();
        const QColor canvas = QColor(QLatin1String(colour));

        // The box is (100, 100) to (300, 200): its top edge between the
        // handles, its left edge, a corner handle, an edge handle and the
        // rotation knob 24 points above the top's middle.
        const struct {
            const char* mark;
            QRect area;
        } marks[] = {
            {"top edge", QRect(130, 98, 20, 5)},   {"left edge", QRect(98, 120, 5, 20)},
            {"nw handle", QRect(94, 94, 12, 12)},  {"e handle", QRect(294, 144, 12, 12)},
            {"rotation knob", QRect(194, 70, 12, 12)},
        };
        for (const auto& mark : marks)
            EXPECT_GE(strongestContrast(shot, mark.area, canvas), 100) << mark.mark;
        // Away from the marks the canvas is untouched.
        EXPECT_EQ(strongestContrast(shot, QRect(20, 240, 40, 40), canvas), 0);
    }
}

}  // namespace
