/*
 * Feeds a QML view with the elements of a design, stretched to the current window. setDesign and
 * setWindowSize store the inputs, and data() works out each placement afresh from them, so no
 * cached geometry can go stale. The static helpers for placement, font, alignment and colour
 * depend only on their arguments.
 */
#include "Guest/AttractElementListModel.h"

#include "Core/HexColor.h"
#include "Core/WebURL.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace {

// Farther than any window reaches: such an element is off screen anyway, and
// the renderer is spared transforms of astronomic size.
constexpr double attractFarLimit = 1e7;

// NaN and the infinities fail the first test; the limit itself still passes, on either side of
// zero.
bool attractUsable(double value) { return std::isfinite(value) && std::abs(value) <= attractFarLimit; }

}  // namespace

AttractElementListModel::AttractElementListModel(QObject* parent) : QAbstractListModel(parent) {}

void AttractElementListModel::setDesign(const QList<RemoteAttractElement>& elements, qint64 width, qint64 height) {
    // Elements and design size change inside one reset, so a view never reads new elements at the
    // old scale.
    beginResetModel();
    m_elements = elements;
    m_designWidth = width;
    m_designHeight = height;
    endResetModel();
}

void AttractElementListModel::setWindowSize(QSizeF size) {
    if (size == m_window) return;
    m_window = size;
    // With no rows the last index would be row -1, which is no valid end for the changed range.
    if (m_elements.isEmpty()) return;
    Q_EMIT dataChanged(index(0), index(int(m_elements.size() - 1)),
                       {DrawnRole, CentreXRole, CentreYRole, BoxWidthRole, BoxHeightRole});
}

AttractElementPlacement AttractElementListModel::placement(const RemoteAttractElement& element, qint64 designWidth,
                                                           qint64 designHeight, QSizeF window) {
    // The max keeps a design size of zero or less from dividing by zero or mirroring the picture.
    // Example: a 1000 by 500 design in a 2000 by 500 window gives sx 2 and sy 1, so an element at
    // 100, 50 sized 200 by 100 gets a 400 by 100 box centred on 400, 100.
    const double sx = window.width() / double(std::max<qint64>(designWidth, 1));
    const double sy = window.height() / double(std::max<qint64>(designHeight, 1));
    AttractElementPlacement out;
    out.box = QSizeF(element.w * sx, element.h * sy);
    out.centre = QPointF((element.x + element.w / 2) * sx, (element.y + element.h / 2) * sy);
    out.rotation = element.rotation;
    // 250 percent becomes 1 and -5 becomes 0. The finite test comes first because std::clamp would
    // let NaN through.
    out.opacity = std::isfinite(element.opacity) ? std::clamp(element.opacity, 0.0, 100.0) / 100 : 0;
    // A box of zero width or height still counts as drawn; a negative one does not.
    out.drawn = attractUsable(out.box.width()) && attractUsable(out.box.height()) && out.box.width() >= 0 &&
                out.box.height() >= 0 && attractUsable(out.centre.x()) && attractUsable(out.centre.y()) &&
                std::isfinite(out.rotation) && std::isfinite(element.opacity);
    // The defaults replace whatever was computed, so no NaN or infinity reaches a delegate through
    // the other roles. The default opacity is 1 and has to be cleared separately.
    if (!out.drawn) {
        out = AttractElementPlacement{};
        out.opacity = 0;
    }
    return out;
}

Font::Weight AttractElementListModel::weightFromRawValue(double n) {
    // Each bound below belongs to the next heavier weight: 449 is regular, 450 is medium.
    if (std::isnan(n)) return Font::Weight::black;
    if (n < 250) return Font::Weight::ultraLight;
    if (n < 350) return Font::Weight::light;
    if (n < 450) return Font::Weight::regular;
    if (n < 550) return Font::Weight::medium;
    if (n < 650) return Font::Weight::semibold;
    if (n < 750) return Font::Weight::bold;
    if (n < 850) return Font::Weight::heavy;
    return Font::Weight::black;
}

QFont AttractElementListModel::textFont(const RemoteAttractElement& element) {
    const double size = element.fontSize.value_or(24);
    // Rounding comes before the clamp: 0.4 rounds to 0 and is lifted to 1, and 5000 is held to
    // 2000. The long literals match the type lround returns, as std::clamp needs one common type.
    const int pixels = std::isfinite(size) ? int(std::clamp(std::lround(size), 1L, 2000L)) : 24;
    QFont font;
    if (element.fontFamily && !element.fontFamily->isEmpty()) {
        font = QFont(*element.fontFamily);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        // The enum's number is used as the Qt weight unchanged, so its values must stay on QFont's
        // scale.
        font.setWeight(QFont::Weight(int(weightFromRawValue(element.fontWeight.value_or(400)))));
    }
    // Set after the branches, because each of them may replace the whole font. A pixel size does
    // not vary with the screen's DPI as a point size would.
    font.setPixelSize(pixels);
    font.setItalic(element.style == QStringLiteral("italic"));
    return font;
}

Qt::Alignment AttractElementListModel::textAlignment(const std::optional<QString>& align) {
    // An empty optional equals no string, so a missing alignment falls through to centred.
    if (align == QStringLiteral("left")) return Qt::AlignLeft;
    if (align == QStringLiteral("right")) return Qt::AlignRight;
    return Qt::AlignHCenter;
}

QColor AttractElementListModel::textColor(const RemoteAttractElement& element) {
    return colorFromHex(element.color.value_or(QStringLiteral("#FFFFFF")));
}

int AttractElementListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_elements.size());
}

QVariant AttractElementListModel::data(const QModelIndex& index, int role) const {
    // Turns away rows out of range and indexes of another model, so the lookup below stays in
    // bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const RemoteAttractElement& element = m_elements.at(index.row());
    const bool image = element.kind == QStringLiteral("image");
    const bool text = element.kind == QStringLiteral("text");
    switch (role) {
    // An unknown kind keeps its row with an empty name, so row numbers still match the design's
    // list order.
    case KindRole: return image || text ? element.kind : QString();
    case DrawnRole:
        return (image || text) && placement(element, m_designWidth, m_designHeight, m_window).drawn;
    case CentreXRole: return placement(element, m_designWidth, m_designHeight, m_window).centre.x();
    case CentreYRole: return placement(element, m_designWidth, m_designHeight, m_window).centre.y();
    case BoxWidthRole: return placement(element, m_designWidth, m_designHeight, m_window).box.width();
    case BoxHeightRole: return placement(element, m_designWidth, m_designHeight, m_window).box.height();
    case RotationRole: return placement(element, m_designWidth, m_designHeight, m_window).rotation;
    case OpacityRole: return placement(element, m_designWidth, m_designHeight, m_window).opacity;
    case ImageURLRole: {
        if (!image || !element.src) return QString();
        // The parsed address serves only as a test; the delegate gets the element's own text, or
        // an empty string when it is refused.
        const std::optional<QUrl> url = webURL(*element.src);
        return url ? *element.src : QString();
    }
    case TextRole: return text ? element.text.value_or(QString()) : QString();
    case FontRole: return textFont(element);
    case TextColorRole: return textColor(element);
    case AlignmentRole: return int(textAlignment(element.align));
    default: return {};
    }
}

// Delegates bind to these names. "turn" and "elementOpacity" differ from the rotation and opacity
// that a QML Item already has, so both can be used side by side.
QHash<int, QByteArray> AttractElementListModel::roleNames() const {
    return {{KindRole, "kind"},           {DrawnRole, "drawn"},         {CentreXRole, "centreX"},
            {CentreYRole, "centreY"},     {BoxWidthRole, "boxWidth"},   {BoxHeightRole, "boxHeight"},
            {RotationRole, "turn"},   {OpacityRole, "elementOpacity"}, {ImageURLRole, "imageURL"},
            {TextRole, "text"},           {FontRole, "textFont"},       {TextColorRole, "textColor"},
            {AlignmentRole, "alignment"}};
}
