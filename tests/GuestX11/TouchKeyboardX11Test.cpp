#include "Guest/PointerHider.h"
#include "Guest/TouchKeyboardModel.h"
#include "Guest/TouchKeyboardPanel.h"
#include "Guest/TouchKeyboardSetting.h"

#include "Core/UserDefaults.h"
#include "QmlViewLoader.h"
#include "WaitUntil.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "KeyboardViewX11.h"

namespace {

// The app's window with a text field and a plain area, and a keyboard panel
// service of its own built on the same engine.
class TouchKeyboardX11 : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().remove(QStringLiteral("touchKeyboard"));
        ASSERT_TRUE(peer.isOpen());
        QQmlComponent component(&loader.engine());
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            Window {
                width: 1200; height: 800; x: 100; y: 50
                color: "black"
                TextField { objectName: "field"; x: 40; y: 40; width: 400; height: 48 }
                Rectangle { objectName: "plain"; x: 600; y: 40; width: 300; height: 100; color: "grey" }
            })", QUrl(QStringLiteral("qrc:/inline/KeyboardWindow.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        field = window->findChild<QQuickItem*>(QStringLiteral("field"));
        plain = window->findChild<QQuickItem*>(QStringLiteral("plain"));
        window->show();
        window->requestActivate();
        ASSERT_TRUE(waitUntil([this] { return QGuiApplication::focusWindow() == window.get(); }, 5000));
        // The server has mapped and drawn the window before the first click.
        QSignalSpy frames(window.get(), &QQuickWindow::frameSwapped);
        ASSERT_TRUE(waitUntil([&] { return window->isExposed() && !frames.isEmpty(); }, 5000));
        runEventLoopFor(100);
        panel = std::make_unique<TouchKeyboardPanel>();
        panel->setEngine(&loader.engine());
        panel->start();
    }
    void TearDown() override {
        panel.reset();
        window.reset();
        UserDefaults::standard().remove(QStringLiteral("touchKeyboard"));
    }

    QPoint centreOf(QQuickItem* item) const {
        return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    QRect target() const {
        return TouchKeyboardPanel::targetFrame(window->geometry(),
                                               TouchKeyboardPanel::layoutFor(window->height(), false).panelHeight);
    }
    // The panel has slid in to its target. Generous: the first show compiles the keyboard's views.
    bool panelShownAtTarget(int timeoutMs = 5000) {
        const bool shown = waitUntil([this] {
            QWindow* p = panel->panelWindow();
            return p && p->isVisible() && !panel->animating() && p->geometry() == target() &&
                   panel->takesKeyPresses();
        }, timeoutMs);
        if (!shown) {
            QWindow* p = panel->panelWindow();
            ADD_FAILURE() << "panel " << (p ? p->isVisible() : -1) << " animating " << panel->animating() << " tapped "
                          << panel->tappedField() << " at " << (p ? p->geometry().y() : -1) << "," << (p ? p->geometry().height() : -1)
                          << " target " << target().y() << "," << target().height() << " editing " << (panel->editingField() != nullptr);
        }
        return shown;
    }
    bool panelHidden(int timeoutMs) {
        return waitUntil([this] {
            QWindow* p = panel->panelWindow();
            return (!p || !p->isVisible()) && !panel->animating();
        }, timeoutMs);
    }
    // The key of the docked keyboard showing `label` (or symbol `symbol`).
    QQuickItem* key(const QString& label, const QString& symbol = {}) const {
        return dockedKeyboardKey(panel->panelWindow(), label, symbol);
    }
    QString fieldText() const { return field->property("text").toString(); }

    QmlViewLoader loader;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* field = nullptr;
    QQuickItem* plain = nullptr;
    std::unique_ptr<TouchKeyboardPanel> panel;
    XPeer peer;
};

}  // namespace

TEST_F(TouchKeyboardX11, AClickOnAFieldShowsThePanelAtItsTargetAndKeysType) {
    peer.click(centreOf(field));
    ASSERT_TRUE(panelShownAtTarget());
    EXPECT_TRUE(field->hasActiveFocus());

    for (const char* label : {"h", "i"}) {
        QQuickItem* k = key(QString::fromLatin1(label));
        ASSERT_NE(k, nullptr) << label;
        peer.click(centreOf(k));
        ASSERT_TRUE(waitUntil([&] { return fieldText().endsWith(QLatin1String(label)); }, 2000)) << label;
    }
    EXPECT_EQ(fieldText(), "hi");
    // The keys never took the focus from the field's window.
    EXPECT_EQ(QGuiApplication::focusWindow(), window.get());
    peer.click(centreOf(key({}, QStringLiteral("delete.left"))));
    ASSERT_TRUE(waitUntil([&] { return fieldText() == "h"; }, 2000));
    QSignalSpy accepted(field, SIGNAL(accepted()));
    peer.click(centreOf(key({}, QStringLiteral("return"))));
    EXPECT_TRUE(waitUntil([&] { return accepted.count() == 1; }, 2000));
    // Return ends the entry of a single-line field: the keyboard goes, the field keeps the focus.
    EXPECT_TRUE(panelHidden(5000));
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(fieldText(), "h");
}

TEST_F(TouchKeyboardX11, TheClickThatActivatesTheWindowOnAFieldShowsThePanel) {
    // Another window holds the focus: the click on the field activates the
    // booth's window, whose focus arrives after the click has been handled.
    QWindow other;
    other.setGeometry(1400, 50, 200, 200);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &other; }, 5000));
    peer.click(centreOf(field));
    ASSERT_TRUE(panelShownAtTarget());
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(QGuiApplication::focusWindow(), window.get());
}

TEST_F(TouchKeyboardX11, ATapOutsideHidesAndTheToggleBringsItBackWithoutATap) {
    peer.click(centreOf(field));
    ASSERT_TRUE(panelShownAtTarget());
    peer.click(centreOf(plain));
    ASSERT_TRUE(panelHidden(5000));

    peer.click(centreOf(field));
    ASSERT_TRUE(panelShownAtTarget());
    UserDefaults::standard().setValue(QStringLiteral("touchKeyboard"), false);
    ASSERT_TRUE(panelHidden(5000));
    UserDefaults::standard().setValue(QStringLiteral("touchKeyboard"), true);
    EXPECT_TRUE(panelShownAtTarget());
}

TEST_F(TouchKeyboardX11, FocusSetByCodeShowsNoPanel) {
    field->forceActiveFocus();
    runEventLoopFor(600);
    EXPECT_TRUE(panel->panelWindow() == nullptr || !panel->panelWindow()->isVisible());
    peer.click(centreOf(field));
    EXPECT_TRUE(panelShownAtTarget());
}

TEST_F(TouchKeyboardX11, TheNumberPadHasFourRowsOfOneHeightAndAResizeSnaps) {
    NumericOnlyRequest passcodePrompt;
    passcodePrompt.setActive(true);
    peer.click(centreOf(field));
    ASSERT_TRUE(panelShownAtTarget());
    EXPECT_TRUE(panel->model()->numeric());
    auto* view = qobject_cast<QQuickWindow*>(panel->panelWindow());
    ASSERT_NE(view, nullptr);
    QQuickItem* rows = view->contentItem()->findChild<QQuickItem*>(QStringLiteral("keyRows"));
    ASSERT_NE(rows, nullptr);
    QList<QQuickItem*> rowItems;
    for (QQuickItem* child : rows->childItems())
        if (child->height() > 0) rowItems << child;
    ASSERT_EQ(rowItems.size(), 4);
    for (QQuickItem* row : rowItems) EXPECT_NEAR(row->height(), 75, 0.5);

    const int framesBefore = panel->frameSets();
    window->resize(1000, 1000);
    ASSERT_TRUE(waitUntil([&] { return panel->panelWindow()->geometry() == TouchKeyboardPanel::targetFrame(
                                                  window->geometry(), TouchKeyboardPanel::layoutFor(1000, true).panelHeight); },
                          1000));
    EXPECT_FALSE(panel->animating());
    EXPECT_EQ(panel->frameSets(), framesBefore + 1);   // set once, at once
    passcodePrompt.setActive(false);
}

namespace {

// The app's window under the pointer and the pointer hider of the process.
class PointerHiderX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.isOpen());
        window = std::make_unique<QQuickWindow>();
        window->setGeometry(100, 50, 800, 600);
        window->show();
        window->requestActivate();
        ASSERT_TRUE(waitUntil([this] { return QGuiApplication::focusWindow() == window.get(); }, 5000));
        peer.moveTo(QPoint(400, 300));
        runEventLoopFor(100);
    }
    XPeer peer;
    std::unique_ptr<QQuickWindow> window;
};

}  // namespace

TEST_F(PointerHiderX11, HiddenWhileTheEventRunsShownWhileAnotherClientHasTheFocus) {
    ASSERT_TRUE(waitUntil([&] { return peer.opaqueCursorPixels() > 0; }, 2000));
    PointerHider hider;
    hider.update(true, true);
    ASSERT_TRUE(waitUntil([&] { return peer.opaqueCursorPixels() == 0; }, 2000));

    peer.takeFocus();   // another application comes to the front
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 3000));
    EXPECT_TRUE(waitUntil([&] { return peer.opaqueCursorPixels() > 0; }, 2000));

    peer.giveFocusTo(window->winId());   // and back
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, 3000));
    EXPECT_TRUE(waitUntil([&] { return peer.opaqueCursorPixels() == 0; }, 2000));

    hider.update(false, true);
    EXPECT_TRUE(waitUntil([&] { return peer.opaqueCursorPixels() > 0; }, 2000));
}
