// The device settings screens' shared components offscreen: the header's
// close circle, the dashboard banner's sentence, the section card's title,
// the row wrapper that rises while any dropdown in it is open, and the box
// that cuts its layers at its edges.

#include "Core/UserDefaults.h"
#include "InlineQmlView.h"
#include "TestEnvironment.h"
#include "UI/ManagedByDashboardBannerModel.h"
#include "WaitUntil.h"

#include <QTest>

namespace {

// Maps the item's own rectangle into scene coordinates, so positions can be compared with the
// view's size and with pixels of a grab, however deep the item is nested.
QRectF componentRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The click goes to the window at the item's centre, not to the item itself, so it counts only if
// the item really receives input at that spot.
void clickCentre(InlineQmlView& view, QQuickItem* item) {
    const QPointF centre = componentRect(item).center();
    QTest::mouseClick(view.window.get(), Qt::LeftButton, {}, centre.toPoint());
}

}  // namespace

TEST(SettingsScreenHeader, AnEmptySubtitleKeepsTheTitleRowAndEachTapCallsDoneOnce) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(import QtQuick
import Vorquillane
Item {
    property int dones: 0
    SettingsScreenHeader { objectName: "header"; width: parent.width; title: "Print Setup"; subtitle: ""
                           onDone: parent.dones += 1 }
})", 700, 200));
    QQuickItem* done = view.child("settingsHeaderDone");
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->isVisible());
    EXPECT_EQ(componentRect(done).size(), QSizeF(32, 32));
    // The circle ends 24 short of the 700 wide view, so with its side of 32 it spans x 644 to 676
    // and, from the top margin of 20, y 20 to 52.
    EXPECT_EQ(componentRect(done).right(), 700 - 24);
    EXPECT_EQ(componentRect(done).top(), 20);
    clickCentre(view, done);
    clickCentre(view, done);
    // Two clicks must give exactly 2: a handler that fires twice per click would give 4, and one
    // that goes dead after the first would give 1.
    EXPECT_EQ(view.object->property("dones").toInt(), 2);
    EXPECT_TRUE(view.child("settingsHeaderTitle")->isVisible());
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(ManagedByDashboardBanner, TheSentenceNamesTheServiceOriginsHost) {
    // A null origin means that no setting is stored, which must give the default host. The other
    // rows show that the scheme, the port and a trailing slash are left out of the sentence.
    const struct {
        const char* origin;
        const char* domain;
    } cases[] = {{nullptr, "app.vorquillane.com"},
                 {"http://127.0.0.1:8080", "127.0.0.1"},
                 {"https://dash.example.org/", "dash.example.org"}};
    // Each case writes the setting first and then builds a new model, so the sentence is checked
    // against the value stored at that moment.
    for (const auto& c : cases) {
        if (c.origin)
            UserDefaults::standard().setValue(QStringLiteral("serviceOrigin"), QString::fromUtf8(c.origin));
        else
            UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
        EXPECT_EQ(ManagedByDashboardBannerModel().notice(),
                  QStringLiteral("Managed from the web dashboard at %1 \u2014 editing here is disabled.")
                      .arg(QString::fromUtf8(c.domain)));
    }

    // In a narrow banner the sentence wraps and the lock stays centred on it.
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(import QtQuick
import Vorquillane
Item { ManagedByDashboardBanner { width: 220 } })", 300, 300));
    QQuickItem* lock = view.child("bannerLock");
    QQuickItem* notice = view.child("bannerNotice");
    ASSERT_TRUE(lock && notice);
    // More than one line proves that the sentence wrapped at a width of 220; without that, the
    // centring check below would only cover a single line.
    EXPECT_GT(notice->property("lineCount").toInt(), 1);
    EXPECT_NEAR(componentRect(lock).center().y(), componentRect(notice).center().y(), 1.0);
    // The last case's origin stayed stored while the banner was shown. Removing it keeps it from
    // later tests that read the same defaults.
    UserDefaults::standard().remove(QStringLiteral("serviceOrigin"));
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(SectionCard, TheTitleIsShownInCapitals) {
    for (const char* title : {"Alignment", "ALIGNMENT", "Select print method"}) {
        InlineQmlView view;
        // The title is spliced into the QML source as a string literal, so a title with a double
        // quote or a backslash would need escaping here.
        ASSERT_TRUE(view.create(QByteArray(R"(import QtQuick
import Vorquillane
Item { SectionCard { width: 400; title: ")") + title + R"("; Text { text: "content" } } })",
                                400, 200));
        // The text property itself must hold the capitals; a font setting that only draws capitals
        // would leave the property unchanged and fail.
        EXPECT_EQ(view.child("sectionCardTitle")->property("text").toString(), QString::fromUtf8(title).toUpper());
    }
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(ZIndexOnDropdownOpen, TheRowStaysRaisedWhileEitherOfItsDropdownsIsOpen) {
    InlineQmlView view;
    ASSERT_TRUE(view.create(R"(import QtQuick
import Vorquillane
Column {
    ZIndexOnDropdownOpen {
        objectName: "wrapped"
        Row {
            AppDropdownMenu { objectName: "first"; width: 120; height: 30; rows: [AppMenuRow { title: "A" }] }
            AppDropdownMenu { objectName: "second"; width: 120; height: 30; rows: [AppMenuRow { title: "B" }] }
        }
    }
    ZIndexOnDropdownOpen { objectName: "plain"; Rectangle { width: 100; height: 30 } }
})", 600, 400));
    QQuickItem* wrapped = view.child("wrapped");
    auto* first = view.child("first");
    auto* second = view.child("second");
    ASSERT_TRUE(wrapped && first && second);
    EXPECT_EQ(wrapped->z(), 0);
    // Both dropdowns are opened and then closed one by one: after the first closes, the second
    // still holds the row at 1, and only the last close returns it to 0. The final pair shows that
    // the row can rise again afterwards.
    const struct {
        QQuickItem* menu;
        bool open;
        double z;
    } steps[] = {{first, true, 1}, {second, true, 1}, {first, false, 1}, {second, false, 0},
                 {second, true, 1}, {second, false, 0}};
    for (const auto& step : steps) {
        // The state is set directly and z is read at once, with no event loop in between, so the
        // row has to follow the change synchronously.
        step.menu->setProperty("isOpen", step.open);
        EXPECT_EQ(wrapped->z(), step.z) << step.menu->objectName().toStdString() << " " << step.open;
    }
    // A row without a dropdown never changes order.
    EXPECT_EQ(view.child("plain")->z(), 0);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}

TEST(BoxLayers, LayersAreCentredAndCutAtTheBoxesEdges) {
    InlineQmlView view;
    // The box covers x 100 to 300 and y 100 to 200, so its centre is (200, 150). The red layer,
    // 400 wide and centred there, would reach from x 0 to 400 if it were not cut. The lime layer
    // comes later and therefore lies on top.
    ASSERT_TRUE(view.create(R"(import QtQuick
import Vorquillane
Rectangle {
    color: "black"
    BoxLayers {
        objectName: "box"; x: 100; y: 100; width: 200; height: 100
        Rectangle { objectName: "wide"; width: 400; height: 50; color: "red" }
        Rectangle { objectName: "small"; width: 20; height: 20; color: "lime" }
    }
})", 400, 300));
    const QImage shot = view.grab();
    EXPECT_EQ(componentRect(view.child("small")).center(), QPointF(200, 150));
    // The wide layer keeps its full width and is centred all the same, so its left edge lies 100
    // to the left of the box; the cut affects drawing, not geometry.
    EXPECT_EQ(componentRect(view.child("wide")).center(), QPointF(200, 150));
    EXPECT_EQ(QColor(shot.pixel(105, 150)), QColor(Qt::red));   // inside the box
    EXPECT_EQ(QColor(shot.pixel(95, 150)), QColor(Qt::black));  // the wide layer is cut
    EXPECT_EQ(QColor(shot.pixel(305, 150)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(200, 150)), QColor(0, 255, 0));  // the small layer in the middle
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
