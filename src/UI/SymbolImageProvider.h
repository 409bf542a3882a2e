#pragma once

#include <QHash>
#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Single-colour drawings painted in any colour, for SymbolImage and
// Booth360Icon. The drawings are SVG files embedded in the application: the
// platform symbols (a table of symbol names, src/UI/symbols/symbols.txt, maps
// each to a bootstrap-icons file) and the kit's own template images
// ("Icon360"). Only the drawing's shape counts: it is rendered at the
// requested size and every pixel takes the colour, keeping its coverage.
// Done in C++ on a QImage, so it works on every scene graph back end,
// the software renderer included.
//
// Image ids: "symbol/<symbol name>/<RRGGBBAA>" and "template/<asset name>/<RRGGBBAA>";
// KitImages builds them. installOn() registers the provider (as "kit") with an
// engine; the application window, the tests and render-view do.
class SymbolImageProvider : public QQuickImageProvider {
public:
    SymbolImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    static void installOn(QQmlEngine& engine);

    // The embedded SVG of a symbol name; empty when the table has no row.
    static QString symbolFile(const QString& symbolName);
    // The embedded SVG of a template image name ("Icon360", the shell's
    // "NavIcon…" drawings); empty when unknown.
    static QString templateFile(const QString& assetName);

    // `file` rendered to fit `size` (keeping its aspect, centred) and painted
    // in `color`. A null image when the file cannot be read.
    static QImage render(const QString& file, const QColor& color, QSize size);
};

// Image sources for QML: KitImages.symbolSource("arrow.left", color) and
// KitImages.templateSource("Icon360", color). An unmapped name gives an empty
// source, so the Image shows nothing and warns of nothing.
class KitImages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit KitImages(QObject* parent = nullptr) : QObject(parent) {}
    static KitImages& shared();
    static KitImages* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE static QUrl symbolSource(const QString& name, const QColor& color);
    Q_INVOKABLE static QUrl templateSource(const QString& name, const QColor& color);
};
