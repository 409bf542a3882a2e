// On a real display (Qt's xcb platform on OpenGL) the windows render on the
// GUI thread, where Qt would otherwise start a render thread of its own.

#include "Platform/RenderLoop.h"
#include "WaitUntil.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

TEST(RenderLoop, AnOperatorsOwnChoiceOfLoopIsKept) {
    const QByteArray before = qgetenv("QSG_RENDER_LOOP");
    const bool wasSet = qEnvironmentVariableIsSet("QSG_RENDER_LOOP");
    struct Case {
        const char* given;   // nullptr: not set
        const char* expected;
    };
    for (const Case& c : {Case{nullptr, "basic"}, Case{"threaded", "threaded"}, Case{"basic", "basic"}}) {
        if (c.given) qputenv("QSG_RENDER_LOOP", c.given);
        else qunsetenv("QSG_RENDER_LOOP");
        RenderLoop::renderOnGuiThread();
        EXPECT_EQ(qgetenv("QSG_RENDER_LOOP"), QByteArray(c.expected)) << (c.given ? c.given : "(not set)");
    }
    if (wasSet) qputenv("QSG_RENDER_LOOP", before);
    else qunsetenv("QSG_RENDER_LOOP");
}

TEST(RenderLoop, FramesOfAWindowOnARealDisplayAreRenderedOnTheGuiThread) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QQuickWindow window;
    window.resize(200, 120);
    window.setColor(Qt::darkCyan);
    std::atomic<QThread*> renderingThread {nullptr};
    QObject::connect(
        &window, &QQuickWindow::beforeRendering, &window,
        [&renderingThread] { renderingThread = QThread::currentThread(); }, Qt::DirectConnection);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return renderingThread.load() != nullptr; }, 10000)) << "no frame was rendered";
    EXPECT_EQ(renderingThread.load(), QGuiApplication::instance()->thread());
}
