#include "PrinterStatusPageRenderer.h"

#include "Core/DebugLog.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

namespace PrinterStatusPageRenderer {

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
    if (page.isNull()) return {};
    if (page.size() != QSize(pageWidth * scale, pageHeight * scale))
        page = page.scaled(pageWidth * scale, pageHeight * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    page.setDevicePixelRatio(1);
    return page;
}

}  // namespace PrinterStatusPageRenderer
