/*
 * Builds the key rows of a touch keyboard as plain maps for QML and turns presses into signals.
 * rebuild() lays out the rows from the kind and the return key setting; tap() and longPress() look
 * a key up by row and index and act on its role. The shift state is kept apart from the rows: the
 * static shown functions apply it at display time, so a shift change needs no rebuild.
 */
#include "BoothKeyboardModel.h"

#include <algorithm>

namespace {

enum class BoothKeyRole { character, deleteKey, shift, returnKey };

// Both the builders and the press handlers get the role text from here, so the two sides cannot
// drift apart.
QString boothKeyRoleName(BoothKeyRole role) {
    switch (role) {
    case BoothKeyRole::character: return QStringLiteral("character");
    case BoothKeyRole::deleteKey: return QStringLiteral("delete");
    case BoothKeyRole::shift: return QStringLiteral("shift");
    case BoothKeyRole::returnKey: return QStringLiteral("return");
    }
    return {};
}

// A character key: inserts `text`, shows `label` (the text itself unless given).
// `keepsShift`: the ".com" and space keys of the full layout leave the shift on.
QVariantMap boothCharacterKey(const QString& text, double width = 0, const QString& label = {},
                              bool keepsShift = false) {
    return {{QStringLiteral("role"), boothKeyRoleName(BoothKeyRole::character)},
            {QStringLiteral("text"), text},
            {QStringLiteral("label"), label.isEmpty() ? text : label},
            {QStringLiteral("symbol"), QString()},
            {QStringLiteral("width"), width},
            {QStringLiteral("highlighted"), false},
            {QStringLiteral("keepsShift"), keepsShift}};
}

// Carries the same seven entries as a character key, so QML can read any key map without asking
// for its role first.
QVariantMap boothSymbolKey(BoothKeyRole role, const QString& symbol, double width, bool highlighted) {
    return {{QStringLiteral("role"), boothKeyRoleName(role)},
            {QStringLiteral("text"), QString()},
            {QStringLiteral("label"), QString()},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("width"), width},
            {QStringLiteral("highlighted"), highlighted},
            {QStringLiteral("keepsShift"), false}};
}

QVariantList boothCharacterRow(const QStringList& texts) {
    QVariantList row;
    for (const QString& text : texts) row.append(boothCharacterKey(text));
    return row;
}

}  // namespace

// The rows must exist from the start: setting the kind to its default, full, returns early and
// would never build them.
BoothKeyboardModel::BoothKeyboardModel(QObject* parent) : QObject(parent) { rebuild(); }

const QStringList& BoothKeyboardModel::digits() {
    static const QStringList keys{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    return keys;
}

const QStringList& BoothKeyboardModel::rowQ() {
    static const QStringList keys{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"};
    return keys;
}

const QStringList& BoothKeyboardModel::rowA() {
    static const QStringList keys{"a", "s", "d", "f", "g", "h", "j", "k", "l"};
    return keys;
}

const QStringList& BoothKeyboardModel::rowZ() {
    static const QStringList keys{"z", "x", "c", "v", "b", "n", "m"};
    return keys;
}

void BoothKeyboardModel::setKind(Kind kind) {
    if (m_kind == kind) return;
    m_kind = kind;
    rebuild();
    // The default width depends on the kind, so effectiveMaxWidth may have changed although
    // maxWidth has not.
    emit maxWidthChanged();
}

QString BoothKeyboardModel::kindName() const {
    switch (m_kind) {
    case Kind::phone: return QStringLiteral("phone");
    case Kind::email: return QStringLiteral("email");
    case Kind::text: return QStringLiteral("text");
    case Kind::full: return QStringLiteral("full");
    }
    return {};
}

void BoothKeyboardModel::setKindName(const QString& name) {
    if (name == QLatin1String("phone"))
        setKind(Kind::phone);
    else if (name == QLatin1String("email"))
        setKind(Kind::email);
    else if (name == QLatin1String("text"))
        setKind(Kind::text);
    else
        setKind(Kind::full);
}

void BoothKeyboardModel::setHasReturnKey(bool has) {
    if (m_hasReturnKey == has) return;
    m_hasReturnKey = has;
    rebuild();
}

void BoothKeyboardModel::setStartsShifted(bool shifted) {
    if (m_startsShifted == shifted) return;
    // The current shift stays as it is; the new value takes effect at the next appear().
    m_startsShifted = shifted;
    emit startsShiftedChanged();
}

void BoothKeyboardModel::setMaxWidth(double width) {
    if (m_maxWidth == width) return;
    m_maxWidth = width;
    emit maxWidthChanged();
}

double BoothKeyboardModel::effectiveMaxWidth() const {
    // A given width wins over the default of the kind.
    if (m_maxWidth > 0) return m_maxWidth;
    return m_kind == Kind::phone ? 420 : 820;
}

void BoothKeyboardModel::appear() { setShifted(m_startsShifted); }

void BoothKeyboardModel::setShifted(bool shifted) {
    if (m_shifted == shifted) return;
    m_shifted = shifted;
    emit shiftedChanged();
}

// An index outside the layout gives an empty map. Its role is empty too and matches no branch in
// tap() or longPress(), so such a press does nothing.
QVariantMap BoothKeyboardModel::keyAt(int row, int index) const {
    if (row < 0 || row >= m_rows.size()) return {};
    const QVariantList keys = m_rows.at(row).toList();
    if (index < 0 || index >= keys.size()) return {};
    return keys.at(index).toMap();
}

void BoothKeyboardModel::tap(int row, int index) {
    const QVariantMap key = keyAt(row, index);
    const QString role = key.value(QStringLiteral("role")).toString();
    if (role == boothKeyRoleName(BoothKeyRole::character)) {
        // The text is taken before the shift drops: with shift on, "q" inserts "Q" and the next
        // tap on it inserts "q".
        const QString inserted = shownText(key.value(QStringLiteral("text")).toString(), m_shifted);
        emit insert(inserted);
        // The e-mail layout has no shift key to turn the shift on again, so there it stays as
        // appear() set it. In the text layout a space drops the shift, in the full layout it does
        // not.
        if (m_kind != Kind::email && !key.value(QStringLiteral("keepsShift")).toBool()) setShifted(false);
    } else if (role == boothKeyRoleName(BoothKeyRole::deleteKey)) {
        emit backspace();
    } else if (role == boothKeyRoleName(BoothKeyRole::shift)) {
        setShifted(!m_shifted);
    } else if (role == boothKeyRoleName(BoothKeyRole::returnKey)) {
        emit returnKey();
    }
}

void BoothKeyboardModel::longPress(int row, int index) {
    if (keyAt(row, index).value(QStringLiteral("role")).toString() == boothKeyRoleName(BoothKeyRole::deleteKey))
        emit clear();
}

QString BoothKeyboardModel::shownText(const QString& text, bool shifted) {
    // The one-letter test leaves ".com" and the label "space" in lower case while shifted; digits
    // and signs are no letters and pass unchanged.
    if (shifted && text.size() == 1 && text.at(0).isLetter()) return text.toUpper();
    return text;
}

QString BoothKeyboardModel::shownSymbol(const QVariantMap& key, bool shifted) {
    // The symbol stored in the row is fixed, so the filled variant has to come from the passed
    // state.
    if (key.value(QStringLiteral("role")).toString() == boothKeyRoleName(BoothKeyRole::shift))
        return shifted ? QStringLiteral("shift.fill") : QStringLiteral("shift");
    return key.value(QStringLiteral("symbol")).toString();
}

bool BoothKeyboardModel::shownHighlighted(const QVariantMap& key, bool shifted) {
    // The stored flag of a shift key is false and is not consulted.
    if (key.value(QStringLiteral("role")).toString() == boothKeyRoleName(BoothKeyRole::shift)) return shifted;
    return key.value(QStringLiteral("highlighted")).toBool();
}

QString BoothKeyboardModel::shownLabel(const QVariantMap& key, bool shifted) {
    if (key.value(QStringLiteral("role")).toString() != boothKeyRoleName(BoothKeyRole::character)) return {};
    // The rule is the same as for the inserted text. A letter key's label equals its text, so the
    // guest sees what will be typed.
    return shownText(key.value(QStringLiteral("label")).toString(), shifted);
}

// At key height 54 this gives 22.68; below about 52.4 the floor of 22 takes over.
double BoothKeyboardModel::fontSize(double keyHeight) { return std::max(22.0, 0.42 * keyHeight); }

// At key height 54 the product is 11.88, so the floor of 12 applies; at 100 the radius is 22.
double BoothKeyboardModel::cornerRadius(double keyHeight) { return std::max(12.0, 0.22 * keyHeight); }

double BoothKeyboardModel::keyWidth(double referenceWidth, double keyHeight) {
    // A key of width 84 becomes 126 at height 81, a factor of 1.5, and stays 84 at height 40.
    return referenceWidth * std::max(1.0, keyHeight / referenceKeyHeight);
}

double BoothKeyboardModel::keyboardHeight(double keyHeight) const {
    const int rows = rowCount();
    // Gaps lie only between rows: five rows at height 54 take 270 plus 32, so 302. The max keeps
    // an empty layout from counting a negative gap.
    return rows * keyHeight + rowSpacing * std::max(0, rows - 1);
}

// Lays out all rows anew in a local list. It does not touch the shift state.
void BoothKeyboardModel::rebuild() {
    const QVariantMap deleteKey = boothSymbolKey(BoothKeyRole::deleteKey, QStringLiteral("delete.left"), 0, false);
    QVariantList rows;
    if (m_kind == Kind::phone) {
        // The QVariant wrapper keeps the row as one nested entry; appending the bare list would
        // spill its keys into the list of rows.
        rows.append(QVariant(boothCharacterRow({"1", "2", "3"})));
        rows.append(QVariant(boothCharacterRow({"4", "5", "6"})));
        rows.append(QVariant(boothCharacterRow({"7", "8", "9"})));
        QVariantList last{deleteKey, boothCharacterKey(QStringLiteral("0"))};
        // The return key takes the place of "+", so the phone pad keeps three keys in its last
        // row.
        last.append(m_hasReturnKey ? boothSymbolKey(BoothKeyRole::returnKey, QStringLiteral("return"), 0, true)
                                   : boothCharacterKey(QStringLiteral("+")));
        rows.append(QVariant(last));
    } else {
        rows.append(QVariant(boothCharacterRow(digits())));
        rows.append(QVariant(boothCharacterRow(rowQ())));
        rows.append(QVariant(boothCharacterRow(rowA())));
        // The e-mail layout has no shift key, but it keeps the letters z to m
        // and the delete key: an address needs them.
        QVariantList zRow;
        if (m_kind != Kind::email) zRow.append(boothSymbolKey(BoothKeyRole::shift, QStringLiteral("shift"), 84, false));
        // Here the list is appended unwrapped on purpose of the same rule: the seven letters join
        // the row as separate keys.
        zRow.append(boothCharacterRow(rowZ()));
        // A copy gets the fixed width; the shared delete key has width 0 and so stretches on the
        // phone pad.
        QVariantMap wideDelete = deleteKey;
        wideDelete.insert(QStringLiteral("width"), 84.0);
        zRow.append(wideDelete);
        rows.append(QVariant(zRow));
        QVariantList bottom;
        // Widths are for key height 54, and 0 lets the space key take the remaining room. Of these
        // layouts only the full one adds a return key.
        switch (m_kind) {
        case Kind::full:
            bottom = {boothCharacterKey("@", 90), boothCharacterKey(".", 90),
                      boothCharacterKey(".com", 130, {}, true),
                      boothCharacterKey(" ", 0, QStringLiteral("space"), true), boothCharacterKey("-", 90),
                      boothCharacterKey("_", 90)};
            if (m_hasReturnKey) bottom.append(boothSymbolKey(BoothKeyRole::returnKey, QStringLiteral("return"), 130, false));
            break;
        case Kind::email:
            bottom = {boothCharacterKey("@", 110), boothCharacterKey(".", 110), boothCharacterKey(".com", 130),
                      boothCharacterKey("-", 110), boothCharacterKey("_", 110)};
            break;
        case Kind::text:
            bottom = {boothCharacterKey("'", 84), boothCharacterKey(" ", 0, QStringLiteral("space")),
                      boothCharacterKey(".", 84), boothCharacterKey(",", 84)};
            break;
        // Never reached, since the phone pad is built above; it keeps the switch complete for each
        // kind.
        case Kind::phone: break;
        }
        rows.append(QVariant(bottom));
    }
    // The finished list is stored before the signal, so handlers never see a half-built layout.
    m_rows = rows;
    emit layoutChanged();
}
