#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The line drawings of the pill menu and its rows, each a list of path-data
// strings on a 24-unit grid for SolarLinearIcon. addCircle, arrowDown and
// the arrow of upload are the menu's own; refresh, widget5, penNewSquare and
// upload's tray are the Solar set's (by 480 Design, CC BY 4.0; see NOTICE).
// QML reads the same drawings as properties of the singleton.
class PillIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList addCircle READ addCircle CONSTANT)
    Q_PROPERTY(QStringList arrowDown READ arrowDown CONSTANT)
    Q_PROPERTY(QStringList refresh READ refresh CONSTANT)
    Q_PROPERTY(QStringList upload READ upload CONSTANT)
    Q_PROPERTY(QStringList widget5 READ widget5 CONSTANT)
    Q_PROPERTY(QStringList penNewSquare READ penNewSquare CONSTANT)
    // The launch argument "-uiPreviewMenusOpen" was given: every pill menu
    // starts open when first shown.
    Q_PROPERTY(bool previewMenusOpen READ previewMenusOpen CONSTANT)
public:
    explicit PillIcons(QObject* parent) : QObject(parent) {}
    static PillIcons& shared();
    static PillIcons* create(QQmlEngine*, QJSEngine*);

    static const QStringList& addCircle();
    static const QStringList& arrowDown();
    static const QStringList& refresh();
    static const QStringList& upload();
    static const QStringList& widget5();
    static const QStringList& penNewSquare();

    // A row's drawing by symbol name, exactly: "square.grid.2x2" → widget5,
    // "square.and.pencil" → penNewSquare, "square.and.arrow.up" → upload,
    // any other name → widget5.
    Q_INVOKABLE static QStringList forSystemImage(const QString& systemImage);

    // Whether `arguments` hold the bare flag "-uiPreviewMenusOpen".
    static bool previewMenusOpen(const QStringList& arguments);
    static bool previewMenusOpen();
};
