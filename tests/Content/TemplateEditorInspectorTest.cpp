// The editor's inspectors on the editing model alone: the one write path for
// element fields (clamps, first match, no undo step, one autosave wait per
// write), what the panels show for absent and odd stored values, and the
// canvas inspector's sizes, sentences and background writes.

#include "SteppedDelay.h"

#include "Content/TemplateEditorInspectorModel.h"
#include "Content/TemplateEditorViewModel.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Sets only the id, the kind and the box. The other fields keep the defaults of the type, which
// lets the tests see what the inspector shows for a field that was never stored.
RemoteTemplateElement inspectedElement(const QString& id, const QString& kind) {
    RemoteTemplateElement e;
    e.id = id;
    e.kind = kind;
    e.x = 100;
    e.y = 40;
    e.w = 400;
    e.h = 100;
    return e;
}

// The two last arguments are keys of output sizes, such as rect1080p: first the one for GIF, then
// the one for video.
TemplateOutputEvent inspectedEvent(const char* name, const char* gif, const char* video) {
    return {QStringLiteral("ev-") + QLatin1String(name), QLatin1String(name), QLatin1String(gif), QLatin1String(video)};
}

// The model is built without a service and with a stepped clock in place of real delays.
// clock.started() counts the waits begun, so a count of 0 means that no autosave was scheduled.
// The member order matters: the tester and the inspector refer to the model and are declared after
// it, so they are destroyed before it, and the clock outlives them all.
class TemplateEditorInspectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected texts hold grouped numbers such as "1,200", so the locale can't be left to
        // the machine. TearDown sets the C locale again, also after the test that switches to
        // German.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        model = std::make_unique<TemplateEditorViewModel>(nullptr, QStringLiteral("tpl"), clock.options());
        // Attached before the elements are set, so it watches that change too. In this mode it
        // logs a broken model rule as a warning and doesn't fail the test by itself.
        tester = std::make_unique<QAbstractItemModelTester>(model->elementList(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
        // The order counts: tests write by row, with A at 0 and C at 2.
        model->setElements({inspectedElement("A", "photoSlot"), inspectedElement("B", "text"),
                            inspectedElement("C", "image"), inspectedElement("D", "qr"),
                            inspectedElement("E", "shape")});
        inspector.setViewModel(model.get());
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Returns the first element with the id, as the model's own write does. An unknown id throws,
    // which ends the test as failed, as there is no element to refer to. Tests call it again after
    // each write instead of keeping the reference.
    const RemoteTemplateElement& element(const QString& id) const {
        for (const RemoteTemplateElement& e : model->elements())
            if (e.id == id) return e;
        throw std::runtime_error("no element");
    }

    SteppedDelay clock;
    std::unique_ptr<TemplateEditorViewModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    TemplateEditorInspectorModel inspector;
};

}  // namespace

TEST_F(TemplateEditorInspectorTest, AFieldWriteClampsChangesOneRowAndOnlySchedulesASave) {
    model->setSelectedElementID(QStringLiteral("A"));
    QSignalSpy rows(model->elementList(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(model->elementList(), &QAbstractItemModel::modelReset);

    struct Case {
        const char* field;
        QVariant value;
        double stored;
    };
    // Width and height have a floor of 20 and the radius a floor of 0, so 5 is stored as 20 and -5
    // as 0, while 20.5 and 4.5 pass unchanged. The other numbers are stored as given, even a
    // rotation of 400 or a font size of -10. The second width is an integer, which a number field
    // accepts as well.
    const Case cases[] = {
        {"x", -12.5, -12.5},      {"y", 1e6, 1e6},          {"w", 5.0, 20},          {"w", 0, 20},
        {"h", -40.0, 20},         {"h", 20.5, 20.5},        {"rotation", -30.0, -30}, {"rotation", 400.0, 400},
        {"opacity", 40.0, 40},    {"radius", -5.0, 0},      {"radius", 4.5, 4.5},    {"fontSize", 0.0, 0},
        {"fontSize", -10.0, -10}, {"fontSize", 1e9, 1e9},
    };
    int writes = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(model->setSelectedElementField(QLatin1String(c.field), c.value)) << c.field;
        ++writes;
        const RemoteTemplateElement& a = element(QStringLiteral("A"));
        const QString field = QLatin1String(c.field);
        // NAN stands for an absent optional field. It equals nothing, itself included, so a radius
        // or font size that wasn't written fails the comparison below.
        const double stored = field == "x"          ? a.x
                              : field == "y"        ? a.y
                              : field == "w"        ? a.w
                              : field == "h"        ? a.h
                              : field == "rotation" ? a.rotation
                              : field == "opacity"  ? a.opacity
                              : field == "radius"   ? a.radius.value_or(NAN)
                                                    : a.fontSize.value_or(NAN);
        EXPECT_EQ(stored, c.stored) << c.field << " " << c.value.toString().toStdString();
    }
    // One change signal for each of the 14 writes, including the second width, which stores 20
    // over 20. A write to a field therefore isn't skipped when the value stays the same.
    EXPECT_EQ(rows.count(), writes);
    EXPECT_EQ(resets.count(), 0);
    // A is in row 0, so a signal for another row would mean that the wrong element was announced.
    for (const auto& signal : rows) EXPECT_EQ(signal.at(0).toModelIndex().row(), 0);
    // Each write restarts the delay; none is an undo step.
    EXPECT_EQ(clock.started(), writes);
    EXPECT_FALSE(model->canUndo());

    // Flags and texts.
    EXPECT_TRUE(model->setSelectedElementField(QStringLiteral("locked"), true));
    EXPECT_TRUE(model->setSelectedElementField(QStringLiteral("flipH"), true));
    EXPECT_TRUE(model->setSelectedElementField(QStringLiteral("shape"), QStringLiteral("circle")));
    EXPECT_TRUE(element(QStringLiteral("A")).locked);
    EXPECT_EQ(element(QStringLiteral("A")).flipH, true);
    EXPECT_EQ(element(QStringLiteral("A")).shape, QStringLiteral("circle"));
}

TEST_F(TemplateEditorInspectorTest, WritesThatCannotApplyChangeNothingAndScheduleNothing) {
    const QList<RemoteTemplateElement> before = model->elements();
    // Nothing selected, an id that names no element.
    EXPECT_FALSE(model->setSelectedElementField(QStringLiteral("x"), 5.0));
    // The selection accepts an id that no element has; it is the write that must notice and
    // refuse.
    model->setSelectedElementID(QStringLiteral("gone"));
    EXPECT_FALSE(model->setSelectedElementField(QStringLiteral("x"), 5.0));

    // Odd fields and values on a real selection.
    model->setSelectedElementID(QStringLiteral("B"));
    // Three reasons to refuse are mixed here. Some values are not finite numbers or are no value
    // at all. Some have the wrong type, since nothing is converted: "500" is no number, 1 is no
    // flag and 12 is no text. The rest name a field that can't be written this way: id, kind,
    // slotIndex, src and the empty name.
    const QList<std::pair<QString, QVariant>> refused{
        {QStringLiteral("x"), std::numeric_limits<double>::infinity()},
        {QStringLiteral("w"), std::nan("")},
        {QStringLiteral("x"), QStringLiteral("500")},
        {QStringLiteral("locked"), 1},
        {QStringLiteral("text"), 12},
        {QStringLiteral("id"), QStringLiteral("other")},
        {QStringLiteral("kind"), QStringLiteral("image")},
        {QStringLiteral("slotIndex"), 3},
        {QStringLiteral("src"), QStringLiteral("file:///etc/hostname")},
        {QStringLiteral(""), 1.0},
        {QStringLiteral("x"), QVariant()},
    };
    for (const auto& [field, value] : refused)
        EXPECT_FALSE(model->setSelectedElementField(field, value)) << field.toStdString();
    // Compares the whole list, so a refused write that touched some other field would show as
    // well.
    EXPECT_EQ(model->elements(), before);
    EXPECT_EQ(clock.started(), 0);
}

// Ids aren't guaranteed to be unique. The twin is appended as the last row with x at 999, so the
// two values tell which of them was written: 7 must land in the first and 999 must stay in the
// last.
TEST_F(TemplateEditorInspectorTest, TwoElementsWithOneIdTheFirstIsWritten) {
    RemoteTemplateElement twin = inspectedElement("A", "photoSlot");
    twin.x = 999;
    QList<RemoteTemplateElement> list = model->elements();
    list.append(twin);
    model->setElements(list);
    model->setSelectedElementID(QStringLiteral("A"));
    ASSERT_TRUE(model->setSelectedElementField(QStringLiteral("x"), 7.0));
    EXPECT_EQ(model->elements().first().x, 7);
    EXPECT_EQ(model->elements().last().x, 999);
}

TEST_F(TemplateEditorInspectorTest, UndoAfterAMoveAndATypedXRestoresBoth) {
    model->setSelectedElementID(QStringLiteral("A"));
    // A drag: one undo step, then the move.
    model->pushHistory();
    RemoteTemplateElement moved = element(QStringLiteral("A"));
    moved.x = 300;
    model->writeElement(0, moved);
    ASSERT_TRUE(inspector.commitNumber(QStringLiteral("x"), QStringLiteral("500")));
    EXPECT_EQ(element(QStringLiteral("A")).x, 500);
    model->undo();
    EXPECT_EQ(element(QStringLiteral("A")).x, 100);
    EXPECT_FALSE(model->canUndo());
}

TEST_F(TemplateEditorInspectorTest, NumberFieldsReadTheLocaleAndLeaveTheValueOnBadText) {
    model->setSelectedElementID(QStringLiteral("A"));
    // Refused are empty text, words, a number too large for a double, the names of non-finite
    // values, digits of another script and a number with letters after it. None of them may fall
    // back to 0: x stays 100.
    for (const char* bad : {"", "abc", "1e999", "inf", "nan", "١٢٣", "12abc"})
        EXPECT_FALSE(inspector.commitNumber(QStringLiteral("x"), QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(element(QStringLiteral("A")).x, 100);
    EXPECT_EQ(inspector.xText(), "100");
    EXPECT_FALSE(inspector.commitNumber(QStringLiteral("opacity"), QStringLiteral("5")));  // not a typed field

    // The stored value keeps all the typed decimals, while the field shows three, rounded:
    // 1234.5678 reads "1,234.568". The shown text is therefore not always the exact value.
    ASSERT_TRUE(inspector.commitNumber(QStringLiteral("x"), QStringLiteral("1,234.5678")));
    EXPECT_EQ(element(QStringLiteral("A")).x, 1234.5678);
    EXPECT_EQ(inspector.xText(), "1,234.568");
    // A typed number passes through the same floor as a direct write, so the field shows 20 after
    // 5 was entered.
    ASSERT_TRUE(inspector.commitNumber(QStringLiteral("w"), QStringLiteral("5")));
    EXPECT_EQ(inspector.wText(), "20");

    // The text is formatted when it is read, so the value stored under the US locale appears with
    // German separators without a new write. Typed text follows the same switch: "2,5" is two and
    // a half here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(inspector.xText(), "1.234,568");
    EXPECT_FALSE(inspector.commitNumber(QStringLiteral("y"), QStringLiteral("abc")));
    ASSERT_TRUE(inspector.commitNumber(QStringLiteral("y"), QStringLiteral("2,5")));
    EXPECT_EQ(element(QStringLiteral("A")).y, 2.5);
}

TEST_F(TemplateEditorInspectorTest, PanelsShowAbsentFieldsAsTheirDefaultsWithoutWritingThem) {
    struct Case {
        const char* id;
        const char* panel;
    };
    // A shape has no panel of its own, hence the empty name, though it still counts as a
    // selection. The loop ends with E selected, which the title check after it relies on.
    for (const Case& c : {Case{"A", "photoSlot"}, Case{"B", "text"}, Case{"C", "image"}, Case{"D", "qr"}, Case{"E", ""}}) {
        model->setSelectedElementID(QLatin1String(c.id));
        EXPECT_TRUE(inspector.hasSelection());
        EXPECT_EQ(inspector.panel(), QLatin1String(c.panel)) << c.id;
    }
    EXPECT_EQ(inspector.title(), "shape");

    model->setSelectedElementID(QStringLiteral("A"));
    // An absent shape counts as a rectangle, and that is why the radius is shown, as 0.
    EXPECT_EQ(inspector.shape(), "rect");
    EXPECT_TRUE(inspector.showsRadius());
    EXPECT_EQ(inspector.radiusText(), "0");
    EXPECT_FALSE(inspector.flipH());
    // The text defaults differ from what a stored but unreadable value gives: an absent colour
    // shows black, while an unreadable one shows white in the next test.
    model->setSelectedElementID(QStringLiteral("B"));
    EXPECT_EQ(inspector.fontFamily(), "system");
    EXPECT_EQ(inspector.fontSizeText(), "32");
    EXPECT_EQ(inspector.textColor(), QColor(Qt::black));
    EXPECT_EQ(inspector.align(), "center");
    EXPECT_EQ(inspector.text(), "");
    model->setSelectedElementID(QStringLiteral("C"));
    EXPECT_EQ(inspector.fit(), "cover");
    model->setSelectedElementID(QStringLiteral("D"));
    EXPECT_EQ(inspector.qrKind(), "photos");
    EXPECT_FALSE(inspector.showsUrl());

    // Compared with a freshly built element: had a default been written while A was shown, an
    // optional field would now be set and the two would differ.
    EXPECT_EQ(model->elements().at(0), inspectedElement("A", "photoSlot"));
    EXPECT_EQ(clock.started(), 0);

    model->setSelectedElementID(std::nullopt);
    EXPECT_FALSE(inspector.hasSelection());
    EXPECT_EQ(inspector.panel(), "");
}

TEST_F(TemplateEditorInspectorTest, OddStoredValuesShowNoChoiceAndStayUntilOneIsMade) {
    QList<RemoteTemplateElement> list = model->elements();
    // None of these values is one the panel offers. They go in through setElements, as a loaded
    // template's would, so no field write has had a chance to change them.
    list[0].shape = QStringLiteral("hex");
    list[0].radius = 12;
    list[1].align = QStringLiteral("justify");
    list[1].color = QStringLiteral("#abc");
    list[2].fit = QStringLiteral("stretch");
    list[3].qrKind = QStringLiteral("x");
    list[3].url = QStringLiteral("https://example.com/<b>x</b>");
    model->setElements(list);

    model->setSelectedElementID(QStringLiteral("A"));
    EXPECT_EQ(inspector.shape(), "hex");  // no segment carries it
    // Only the rectangle shows a radius, so an unknown shape hides the field although 12 is
    // stored.
    EXPECT_FALSE(inspector.showsRadius());
    // Goes through the circle on purpose: choosing a shape without corners must not clear the
    // radius, so the rectangle gets its 12 back.
    ASSERT_TRUE(inspector.setField(QStringLiteral("shape"), QStringLiteral("circle")));
    ASSERT_TRUE(inspector.setField(QStringLiteral("shape"), QStringLiteral("rect")));
    EXPECT_EQ(element(QStringLiteral("A")).radius, 12);  // survives Circle and back
    EXPECT_EQ(inspector.radiusText(), "12");

    model->setSelectedElementID(QStringLiteral("B"));
    EXPECT_EQ(inspector.align(), "justify");
    // The write accepts colour texts that the picker can't show and stores them as they are. The
    // picker then shows white, also for the colour name "red" and the short form "#abc", so the
    // six-digit form is the one to write.
    for (const char* colour : {"#abc", "red", ""}) {
        ASSERT_TRUE(model->setSelectedElementField(QStringLiteral("color"), QString::fromUtf8(colour)));
        EXPECT_EQ(inspector.textColor(), QColor(Qt::white)) << colour;
        EXPECT_EQ(element(QStringLiteral("B")).color, QString::fromUtf8(colour));
    }
    // A picked colour is written opaque, whatever its alpha.
    inspector.pickTextColor(QColor(255, 0, 0, 128));
    EXPECT_EQ(element(QStringLiteral("B")).color, QStringLiteral("#FF0000"));
    EXPECT_EQ(inspector.textColor(), QColor(255, 0, 0));

    model->setSelectedElementID(QStringLiteral("C"));
    EXPECT_EQ(inspector.fit(), "stretch");
    model->setSelectedElementID(QStringLiteral("D"));
    EXPECT_EQ(inspector.qrKind(), "x");
    // The address is shown for the custom kind only, and as plain stored text, with its markup
    // characters untouched. Switching to another kind hides it without clearing it.
    ASSERT_TRUE(inspector.setField(QStringLiteral("qrKind"), QStringLiteral("custom")));
    EXPECT_TRUE(inspector.showsUrl());
    EXPECT_EQ(inspector.url(), "https://example.com/<b>x</b>");
    ASSERT_TRUE(inspector.setField(QStringLiteral("qrKind"), QStringLiteral("app")));
    EXPECT_FALSE(inspector.showsUrl());
    EXPECT_EQ(element(QStringLiteral("D")).url, QStringLiteral("https://example.com/<b>x</b>"));
}

// The cases run in order on one model, and each starts from the state the one before it left.
// Moving or removing a case changes what the later ones should notify.
TEST_F(TemplateEditorInspectorTest, AChangeNotifiesOnlyTheShownValuesItAlters) {
    model->setSelectedElementID(QStringLiteral("A"));
    // The names of the inspector's properties notified while `change` runs.
    const auto notifiedBy = [this](const std::function<void()>& change) {
        std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
        const QMetaObject& meta = TemplateEditorInspectorModel::staticMetaObject;
        // Starting at the offset leaves out what the base class declares, such as objectName.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            if (meta.property(i).hasNotifySignal())
                spies.emplace_back(QString::fromLatin1(meta.property(i).name()),
                                   std::make_unique<QSignalSpy>(&inspector, meta.property(i).notifySignal()));
        change();
        QStringList names;
        for (const auto& [name, spy] : spies)
            if (spy->count() > 0) names.append(name);
        names.sort();
        return names;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        QStringList notified;
    };
    const Case cases[] = {
        {"another element moves",
         [this] {
             // Changes C in row 2 while A is selected. The model announces the change, but nothing
             // the inspector shows is different, so it must stay silent.
             RemoteTemplateElement other = element(QStringLiteral("C"));
             other.x = 1;
             model->writeElement(2, other);
         },
         {}},
        {"a drag step", [this] { model->nudgeSelected(1, 2); }, {"xText", "yText"}},
        {"the opacity slider", [this] { inspector.setField(QStringLiteral("opacity"), 40.0); }, {"opacity"}},
        {"the same value again", [this] { inspector.setField(QStringLiteral("opacity"), 40.0); }, {}},
        {"W raised to 20", [this] { inspector.commitNumber(QStringLiteral("w"), QStringLiteral("5")); }, {"wText"}},
        {"another photo slot of the same values",
         [this] {
             // The copy has A's values as changed so far and only a new id. The selection does
             // move to another element, yet no shown value differs, so nothing is notified.
             RemoteTemplateElement twin = element(QStringLiteral("A"));
             twin.id = QStringLiteral("A2");
             QList<RemoteTemplateElement> list = model->elements();
             list.append(twin);
             model->setElements(list);
             model->setSelectedElementID(QStringLiteral("A2"));
         },
         {}},
        {"a text element",
         [this] { model->setSelectedElementID(QStringLiteral("B")); },
         {"opacity", "panel", "title", "wText", "xText", "yText"}},
        {"nothing", [this] { model->setSelectedElementID(std::nullopt); },
         {"align", "fit", "fontFamily", "fontSizeText", "hText", "hasSelection", "qrKind", "radiusText", "rotationText",
          "shape", "showsRadius", "panel", "title", "wText", "xText", "yText"}},
    };
    for (const Case& c : cases) {
        QStringList expected = c.notified;
        // The lists above aren't all in alphabetical order, and the comparison is one of ordered
        // lists, so both sides are sorted.
        expected.sort();
        EXPECT_EQ(notifiedBy(c.change), expected) << c.name;
    }
    EXPECT_EQ(inspector.xText(), "");
}

TEST_F(TemplateEditorInspectorTest, CanvasWidthAndHeightTakeWholeNumbersInBoundsWithoutUndoOrScaling) {
    // Setting the size on the model directly starts no autosave wait, as the count of 0 further
    // down confirms. Tests can therefore prepare a canvas without disturbing that count.
    model->setCanvasWidth(1200);
    model->setCanvasHeight(1800);
    EXPECT_EQ(inspector.canvasWidthText(), "1,200");

    // Whole numbers from 1 to 20000 are accepted. 0 and 20001 lie just outside, and 12.5 is
    // refused, not rounded.
    for (const char* bad : {"0", "-5", "20001", "12.5", "abc", "", "inf"})
        EXPECT_FALSE(inspector.commitCanvasWidth(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(model->canvasWidth(), 1200);
    EXPECT_EQ(clock.started(), 0);

    // The value unchanged: no save.
    EXPECT_TRUE(inspector.commitCanvasWidth(QStringLiteral("1,200")));
    EXPECT_EQ(clock.started(), 0);

    // Both ends of the range, one wait for each commit. Typing a size adds no undo step, in
    // contrast to choosing a preset or resizing to an event's size.
    EXPECT_TRUE(inspector.commitCanvasWidth(QStringLiteral("20,000")));
    EXPECT_TRUE(inspector.commitCanvasHeight(QStringLiteral("1")));
    EXPECT_EQ(model->canvasWidth(), 20000);
    EXPECT_EQ(model->canvasHeight(), 1);
    EXPECT_EQ(clock.started(), 2);
    EXPECT_FALSE(model->canUndo());
    EXPECT_EQ(element(QStringLiteral("A")).x, 100);  // elements not scaled
    EXPECT_EQ(element(QStringLiteral("A")).w, 400);
}

TEST_F(TemplateEditorInspectorTest, OutputSizeSentencesFollowTheModeAndTheEvents) {
    // Without an overlay type this is a print template, and the mode alone doesn't bring the
    // overlay sections up.
    RemoteTemplate templ;
    templ.id = QStringLiteral("tpl");
    model->setTempl(templ);
    // A print template in Normal and AI: no overlay sections.
    EXPECT_FALSE(inspector.showsOverlaySections());
    model->setLayoutMode(TemplateLayoutMode::aiLandscape);
    EXPECT_FALSE(inspector.showsOverlaySections());

    // An overlay frame in Normal: the assign sentence says Video.
    model->setLayoutMode(TemplateLayoutMode::normal);
    templ.overlayType = QStringLiteral("gif");
    model->setTempl(templ);
    EXPECT_TRUE(inspector.showsOverlaySections());
    // No event uses the template yet, so there is no size to compare with and the sentence asks
    // for an assignment.
    EXPECT_EQ(inspector.outputCheck(), TemplateEditorInspectorModel::OutputCheck::Assign);
    EXPECT_EQ(inspector.assignText(),
              "Assign this template to an event and its Video output size is used here automatically.");

    // GIF portrait of 1920 × 1080 against Gala's rect1080p.
    model->setLayoutMode(TemplateLayoutMode::gifPortrait);
    EXPECT_EQ(inspector.assignText(),
              "Assign this template to an event and its GIF output size is used here automatically.");
    // The canvas has the right numbers in the wrong orientation. In a portrait mode the target of
    // rect1080p is turned upright, to 1080×1920, so the check reports a mismatch. The preset label
    // ignores orientation and still names the 1080p rectangle.
    model->setCanvasWidth(1920);
    model->setCanvasHeight(1080);
    // The two sizes differ so that the sentence shows which was read: in a GIF mode it has to be
    // rect1080p, the first one.
    model->setOutputEvents({inspectedEvent("Gala", "rect1080p", "rect720p")});
    EXPECT_EQ(inspector.outputCheck(), TemplateEditorInspectorModel::OutputCheck::Status);
    EXPECT_FALSE(inspector.outputMatches());
    EXPECT_EQ(inspector.outputStatusText(), "Doesn't match the GIF output size of “Gala”: 1080×1920.");
    EXPECT_EQ(inspector.resizeText(), "Resize to 1080×1920");
    EXPECT_EQ(inspector.presetLabel(), "Rectangle 1080p 16:9 (1920×1080)");
    // Takes the target in the orientation of the mode and, unlike typing the two numbers, can be
    // undone.
    inspector.resizeToTarget();
    EXPECT_EQ(model->canvasWidth(), 1080);
    EXPECT_EQ(model->canvasHeight(), 1920);
    EXPECT_TRUE(model->canUndo());
    EXPECT_TRUE(inspector.outputMatches());
    EXPECT_EQ(inspector.outputStatusText(), "Matches the GIF output size of “Gala”: 1080×1920.");

    // Mixed sizes: the first event's is the target.
    model->setOutputEvents(
        {inspectedEvent("Gala", "rect1080p", "rect720p"), inspectedEvent("Brunch", "square720p", "rect720p")});
    EXPECT_EQ(inspector.outputStatusText(), "Matches the GIF output size of “Gala”: 1080×1920. Other events using "
                                            "this template have a different size.");

    // A square target is the same in both orientations (a new variant takes
    // it); the video kind says Video.
    model->setOutputEvents({inspectedEvent("Square", "square720p", "square720p")});
    for (TemplateLayoutMode mode : {TemplateLayoutMode::videoPortrait, TemplateLayoutMode::videoLandscape}) {
        model->setLayoutMode(mode);
        EXPECT_EQ(inspector.outputStatusText(), "Matches the Video output size of “Square”: 720×720.");
        EXPECT_EQ(inspector.presetLabel(), "Square 720p 1:1 (720×720)");
    }

    // Boomerang: nothing under the menu, whatever the events.
    model->setLayoutMode(TemplateLayoutMode::boomerangPortrait);
    EXPECT_EQ(inspector.outputCheck(), TemplateEditorInspectorModel::OutputCheck::Nothing);
}

TEST_F(TemplateEditorInspectorTest, PresetLabelsMatchEitherOrientationElseCustom) {
    struct Case {
        qint64 width, height;
        const char* label;
    };
    // The label of a preset is a fixed text, so 720×1280 still reads 1280×720. A size that fits no
    // preset in either orientation is shown as it is, width first: 20000×1.
    const Case cases[] = {
        {1280, 720, "Rectangle 720p 16:9 (1280×720)"},  {720, 1280, "Rectangle 720p 16:9 (1280×720)"},
        {1080, 1920, "Rectangle 1080p 16:9 (1920×1080)"}, {720, 1080, "Rectangle 1080x720 3:2"},
        {720, 720, "Square 720p 1:1 (720×720)"},         {1080, 1080, "Square 1080p 1:1 (1080×1080)"},
        {1000, 800, "Custom (1000×800)"},                 {20000, 1, "Custom (20000×1)"},
    };
    for (const Case& c : cases) {
        model->setCanvasWidth(c.width);
        model->setCanvasHeight(c.height);
        EXPECT_EQ(inspector.presetLabel(), QString::fromUtf8(c.label)) << c.width << "x" << c.height;
    }
    // The five presets are those named in the cases above; "Custom" is a label only and can't be
    // chosen.
    EXPECT_EQ(inspector.presetLabels().size(), 5);
    // Starts from a size that fits no preset, so the 720×720 below can only come from the choice.
    model->setCanvasWidth(1000);
    model->setCanvasHeight(1200);
    inspector.choosePreset(3);  // square 720p
    EXPECT_EQ(model->canvasWidth(), 720);
    EXPECT_EQ(model->canvasHeight(), 720);
    EXPECT_TRUE(model->canUndo());
    // An index past the end of the list is ignored and leaves the canvas at its last size.
    inspector.choosePreset(9);
    EXPECT_EQ(model->canvasWidth(), 720);
}

TEST_F(TemplateEditorInspectorTest, BackgroundWritesVideosAndTransparency) {
    // Transparency is stored as a word in the colour field. The picker can't show it and starts
    // from white.
    model->setBackgroundColor(QStringLiteral("transparent"));
    EXPECT_TRUE(inspector.isTransparent());
    EXPECT_EQ(inspector.backgroundPickerColor(), QColor(Qt::white));

    struct Case {
        const char* url;
        bool video;
    };
    // A video is recognised by the suffix of the path, in either case and without regard to the
    // query: clip.MOV and a.mp4?x=1 both count. An address that can't be parsed is no video, but
    // it still counts as a background that is set, as do the videos.
    for (const Case& c : {Case{"https://cdn.example/clip.MOV", true}, Case{"https://cdn.example/a.webm", true},
                          Case{"https://cdn.example/a.mp4?x=1", true}, Case{"https://cdn.example/a.gif", false},
                          Case{"https://cdn.example/a.png", false}, Case{"http://[::1", false}}) {
        model->setBackgroundImageUrl(QString::fromUtf8(c.url));
        EXPECT_EQ(inspector.hasBackgroundVideo(), c.video) << c.url;
        EXPECT_EQ(inspector.videoButtonText(), c.video ? "Replace video…" : "Upload video…") << c.url;
        EXPECT_TRUE(inspector.hasBackgroundImage());
    }

    // Picking a colour ends the transparency and leaves the picture.
    inspector.pickBackgroundColor(QColor(0, 128, 255, 60));
    EXPECT_EQ(model->backgroundColor(), "#0080FF");
    EXPECT_FALSE(inspector.isTransparent());
    EXPECT_TRUE(inspector.hasBackgroundImage());

    // Transparent removes a video.
    model->setBackgroundImageUrl(QStringLiteral("https://cdn.example/clip.mov"));
    inspector.chooseTransparent();
    EXPECT_TRUE(inspector.isTransparent());
    EXPECT_FALSE(inspector.hasBackgroundImage());

    model->setBackgroundImageUrl(QStringLiteral("https://cdn.example/a.png"));
    inspector.removeBackgroundImage();
    EXPECT_FALSE(model->backgroundImageUrl().has_value());
    // One wait each for the picked colour, the switch to transparent and the removal. The values
    // set directly on the model add none, and no background change can be undone.
    EXPECT_EQ(clock.started(), 3);
    EXPECT_FALSE(model->canUndo());
}
