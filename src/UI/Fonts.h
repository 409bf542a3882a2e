#pragma once

#include "UI/Font.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The typefaces for QML: the functions and named styles of `Font` under the
// name QML leaves free. A weight is one of QML's own (Font.Normal,
// Font.Medium, Font.DemiBold, Font.Bold ...), which are the framework's named
// weights; any other number is a custom weight. For example
//   font: Fonts.lexend(22, Font.Bold)
//   font: Fonts.brandHeadline
// Fonts.tracked(font, points) adds letter spacing to one of them.
class Fonts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QFont brandTitle READ brandTitle CONSTANT)
    Q_PROPERTY(QFont brandHeadline READ brandHeadline CONSTANT)
    Q_PROPERTY(QFont brandBody READ brandBody CONSTANT)
    Q_PROPERTY(QFont brandCaption READ brandCaption CONSTANT)
public:
    explicit Fonts(QObject* parent) : QObject(parent) {}
    static Fonts& shared();
    static Fonts* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE static QFont materialM(double size, int weight) { return Font::materialM(size, Font::Weight(weight)); }
    Q_INVOKABLE static QFont brand(double size, int weight) { return Font::brand(size, Font::Weight(weight)); }
    Q_INVOKABLE static QFont vorquil(double size, int weight) { return Font::vorquil(size, Font::Weight(weight)); }
    Q_INVOKABLE static QFont vorquilDisplay(double size, int weight) {
        return Font::vorquilDisplay(size, Font::Weight(weight));
    }
    Q_INVOKABLE static QFont materialMDisplay(double size, int weight) {
        return Font::materialMDisplay(size, Font::Weight(weight));
    }
    Q_INVOKABLE static QFont lexend(double size, int weight) { return Font::lexend(size, Font::Weight(weight)); }

    // The desktop's own face in its standard or monospaced design.
    Q_INVOKABLE static QFont system(double size, int weight) { return Font::system(size, Font::Weight(weight)); }
    Q_INVOKABLE static QFont systemMonospaced(double size, int weight) {
        return Font::system(size, Font::Weight(weight), FontDesign::monospaced);
    }

    // `font` with `tracking` points between letters (QML cannot set both a
    // whole font and one of its members): Fonts.tracked(Fonts.lexend(58, Font.Bold), -1.7).
    Q_INVOKABLE static QFont tracked(QFont font, double tracking) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
        return font;
    }

    static QFont brandTitle() { return Font::brandTitle(); }
    static QFont brandHeadline() { return Font::brandHeadline(); }
    static QFont brandBody() { return Font::brandBody(); }
    static QFont brandCaption() { return Font::brandCaption(); }
};
