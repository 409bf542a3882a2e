#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The kit's fixed one-off colours, named by what they are for, so that no
// screen writes a colour of its own. None follows the light palette switch
// (the switched pairs are in Vorquil, MaterialM and AppTheme):
// systemGray "#8E8E93": secondary glyphs: the password eye, a slider tint while it is automatic;
// systemRed "#FF3B30": the sign-in screens' error lines;
// systemBlue "#0A84FF": the default button of an alert;
// quietGrey "#9B9B9B": quiet text and glyphs on white (an empty value, an idle icon);
// tileFill "#F5F5F5": the fill behind a library tile's picture, a hovered menu row;
// previewBackdrop "#E9E9EC": the backdrop under an overlay or thumbnail preview;
// stripPlaceholder "#EDEDED": a capture tile before its picture;
// coverPlaceholder "#1B1B1B": an event card's cover before its picture;
// placeholderTint "#33808080": grey at 20 %, laid over a backdrop where a picture is missing;
// switchOffTrack "#C7C7CC": the track of a switch that is off;
// guideLine "#FF6B5B": the template editor's alignment guides;
// noticeFill "#FFF8E6": a warning note's fill;
// noticeLine "#F0C36D": a warning note's outline;
// noticeText "#7A5200": a warning note's text;
// divider "#D0D0D0": a hairline between the rows of a status card;
// accountLine "#DEDEE0": the outline of the account screens' fields and cards;
// accountSelection "#F2F2F3": the account screens' chosen row and badges;
// tileShadeFoot "#8C000000": black at 55 %, the foot of a capture tile's shade.
class KitColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor systemGray READ systemGray CONSTANT)
    Q_PROPERTY(QColor systemRed READ systemRed CONSTANT)
    Q_PROPERTY(QColor systemBlue READ systemBlue CONSTANT)
    Q_PROPERTY(QColor quietGrey READ quietGrey CONSTANT)
    Q_PROPERTY(QColor tileFill READ tileFill CONSTANT)
    Q_PROPERTY(QColor previewBackdrop READ previewBackdrop CONSTANT)
    Q_PROPERTY(QColor stripPlaceholder READ stripPlaceholder CONSTANT)
    Q_PROPERTY(QColor coverPlaceholder READ coverPlaceholder CONSTANT)
    Q_PROPERTY(QColor placeholderTint READ placeholderTint CONSTANT)
    Q_PROPERTY(QColor switchOffTrack READ switchOffTrack CONSTANT)
    Q_PROPERTY(QColor guideLine READ guideLine CONSTANT)
    Q_PROPERTY(QColor noticeFill READ noticeFill CONSTANT)
    Q_PROPERTY(QColor noticeLine READ noticeLine CONSTANT)
    Q_PROPERTY(QColor noticeText READ noticeText CONSTANT)
    Q_PROPERTY(QColor divider READ divider CONSTANT)
    Q_PROPERTY(QColor accountLine READ accountLine CONSTANT)
    Q_PROPERTY(QColor accountSelection READ accountSelection CONSTANT)
    Q_PROPERTY(QColor tileShadeFoot READ tileShadeFoot CONSTANT)
public:
    explicit KitColors(QObject* parent) : QObject(parent) {}
    static KitColors& shared();
    static KitColors* create(QQmlEngine*, QJSEngine*);

    static QColor systemGray();
    static QColor systemRed();
    static QColor systemBlue();
    static QColor quietGrey();
    static QColor tileFill();
    static QColor previewBackdrop();
    static QColor stripPlaceholder();
    static QColor coverPlaceholder();
    static QColor placeholderTint();
    static QColor switchOffTrack();
    static QColor guideLine();
    static QColor noticeFill();
    static QColor noticeLine();
    static QColor noticeText();
    static QColor divider();
    static QColor accountLine();
    static QColor accountSelection();
    static QColor tileShadeFoot();
};
