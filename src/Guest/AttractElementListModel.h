#pragma once

#include "Model/RemoteAttractScreen.h"
#include "UI/Font.h"

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// Where one element of an attract design lies in a window: its box framed
// to the window's scale, turned about its centre and placed by that centre.
struct AttractElementPlacement {
    QPointF centre;          // window points from the top-left corner
    QSizeF box;              // w·sx by h·sy
    double rotation = 0;     // degrees, clockwise
    double opacity = 1;      // 0...1
    bool drawn = false;      // false: a value that is no usable number (skipped)
};

// The elements of an attract design for the overlay, one row per element in
// list order (later rows on top), with what each draws at the window's size.
//
// The design is stretched to the window: sx = W / max(width, 1) and
// sy = H / max(height, 1), independently. Kinds are compared exactly:
// "image" and "text" draw, anything else draws nothing. Opacity is the
// percent clamped to 0...100; an element whose box, place, turn or opacity
// is no finite number, or lies absurdly far off, is skipped. A new window
// size changes the placement of every row; a new design resets the rows.
// GUI thread only.
class AttractElementListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the attract screen overlay.")

public:
    enum Role {
        KindRole = Qt::UserRole + 1,  // "image", "text" or "" (nothing)
        DrawnRole,
        CentreXRole,
        CentreYRole,
        BoxWidthRole,
        BoxHeightRole,
        RotationRole,
        OpacityRole,
        ImageURLRole,                 // http(s) address of an image, or ""
        TextRole,
        FontRole,
        TextColorRole,
        AlignmentRole,                // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter
    };

    explicit AttractElementListModel(QObject* parent = nullptr);

    void setDesign(const QList<RemoteAttractElement>& elements, qint64 width, qint64 height);
    void setWindowSize(QSizeF size);

    static AttractElementPlacement placement(const RemoteAttractElement& element, qint64 designWidth,
                                             qint64 designHeight, QSizeF window);
    // A numeric weight as a named one: thin is never produced, 850 and up
    // (and no number) give black.
    static Font::Weight weightFromRawValue(double value);
    // The text's font: `fontSize` points (24 without one), never scaled; a
    // named family at that size without the weight, else the system font at
    // the weight; italic only for exactly "italic".
    static QFont textFont(const RemoteAttractElement& element);
    // "left" leading, "right" trailing, anything else centred.
    static Qt::Alignment textAlignment(const std::optional<QString>& align);
    // The text colour: "#RRGGBB", white without one or for any other text.
    static QColor textColor(const RemoteAttractElement& element);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<RemoteAttractElement> m_elements;
    qint64 m_designWidth = 1;
    qint64 m_designHeight = 1;
    QSizeF m_window;
};
