#include "PrinterStatusPageRenderer.h"

#include "Core/DebugLog.h"

#include <QEventLoop>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

namespace PrinterStatusPageRenderer {

namespace {

constexpr int firstFrameLimitMs = 3000;

}  // namespace

QImage render(QQmlEngine* engine, const QVariantMap& fields) {
    if (!engine) return {};
    // The page is laid out at its size in points and drawn twice as large by
    // the root's scale, so the window itself has the pixel size.
    QQuickView view(engine, nullptr);
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setColor(Qt::white);
    view.setInitialProperties(fields);
    view.setSource(QUrl(QStringLiteral("qrc:/Vorquillane/PrinterStatusCardView.qml")));
    QQuickItem* root = view.rootObject();
    if (!root) {
        DebugLog::log(QStringLiteral("DEBUG: status page could not be made"));
        return {};
    }
    view.resize(pageWidth * scale, pageHeight * scale);
    QImage page = view.grabWindow();
    if (page.isNull()) {
        // A render loop that draws only exposed windows (the threaded one of a
        // desktop session) gives nothing for a hidden window: the page is put
        // on screen far outside the desktop, without focus or input, for its
        // first frame.
        view.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                      Qt::WindowTransparentForInput);
        view.setPosition(-20000, -20000);
        QEventLoop drawn;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &drawn, &QEventLoop::quit);
        QObject::connect(&view, &QQuickWindow::frameSwapped, &drawn, &QEventLoop::quit);
        limit.start(firstFrameLimitMs);
        view.show();
        drawn.exec(QEventLoop::ExcludeUserInputEvents);
        page = view.grabWindow();
        view.hide();
    }
    if (page.isNull()) {
        DebugLog::log(QStringLiteral("DEBUG: status page could not be drawn"));
        return {};
    }
    if (page.size() != QSize(pageWidth * scale, pageHeight * scale))
        page = page.scaled(pageWidth * scale, pageHeight * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    page.setDevicePixelRatio(1);
    return page;
}

}  // namespace PrinterStatusPageRenderer
