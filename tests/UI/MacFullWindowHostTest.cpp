// The full-window presenter and its host: what one screen presents shows in
// every host until it is dismissed or its component goes.

#include "InlineQmlView.h"
#include "TestEnvironment.h"
#include "UI/MacFullWindowPresenter.h"

#include <QQmlComponent>
#include <QSignalSpy>
#include <gtest/gtest.h>

// The presenter is one shared object that outlives this test, so the test begins by checking that
// it is empty and ends with it empty again.
TEST(MacFullWindowHost, ShowsWhatThePresenterHoldsAndNothingOtherwise) {
    InlineQmlView view;
    ASSERT_TRUE(view.create("import QtQuick\nimport Vorquillane\n"
                            "MacFullWindowHost { }",
                            640, 480));
    MacFullWindowPresenter& presenter = MacFullWindowPresenter::shared();
    QSignalSpy changes(&presenter, &MacFullWindowPresenter::contentChanged);
    auto* host = view.child<QQuickItem>("fullWindowContent");
    ASSERT_TRUE(host);
    EXPECT_EQ(presenter.content(), nullptr);
    EXPECT_EQ(host->childItems().size(), 0);

    // The test owns the component, so it can destroy it later while it is still being presented.
    auto component = std::make_unique<QQmlComponent>(&view.loader.engine());
    component->setData("import QtQuick\nRectangle { objectName: \"presented\"; color: \"red\" }", QUrl());
    presenter.present(component.get());
    auto* shown = view.object->findChild<QQuickItem*>(QStringLiteral("presented"));
    ASSERT_TRUE(shown);
    // The rectangle sets no size of its own, so 640 by 480 can only come from the host.
    EXPECT_EQ(shown->size(), QSizeF(640, 480));
    EXPECT_EQ(view.grab().pixelColor(320, 240), QColor(Qt::red));

    presenter.dismiss();
    EXPECT_EQ(host->property("item").value<QObject*>(), nullptr);

    // A presented component that goes leaves nothing behind.
    presenter.present(component.get());
    // Destroys the component without calling dismiss(), so the presenter has to notice and let go
    // by itself.
    component.reset();
    EXPECT_EQ(presenter.content(), nullptr);
    EXPECT_EQ(host->property("item").value<QObject*>(), nullptr);
    // One change each for present, dismiss, the second present and the component's destruction.
    EXPECT_EQ(changes.count(), 4);
    EXPECT_TRUE(TestEnvironment::takeWarnings().isEmpty());
}
