/*
 * Keeps the text of a colour field and the caller's hex value in step. Typing, the palette and the
 * colour well never write the hex here; they emit edited(), and the new value takes effect when
 * the caller sets it back through setHex(). Comparing readings in upper case on both paths stops
 * the exchange from going round in circles.
 */
#include "SettingsColorFieldModel.h"

#include "Core/HexColor.h"

namespace {

// Written out as ranges because QChar::isDigit() also accepts the digits of other scripts.
bool isAsciiHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

bool isSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::optional<QString> SettingsColorFieldModel::reading(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text.at(start))) ++start;
    while (end > start && isSpaceOrTab(text.at(end - 1))) --end;
    QString digits;
    digits.reserve(6);
    // A "#" is skipped wherever it stands, so " #1a2#b3c " reads as "#1A2B3C".
    for (qsizetype i = start; i < end; ++i) {
        const QChar c = text.at(i);
        if (c == u'#') continue;
        // A seventh character or a non-digit: no reading, whatever follows.
        if (digits.size() == 6 || !isAsciiHexDigit(c)) return std::nullopt;
        digits.append(c.toUpper());
    }
    if (digits.size() != 6) return std::nullopt;
    return QLatin1Char('#') + digits;
}

const QStringList& SettingsColorFieldModel::palette() {
    static const QStringList colors{
        QStringLiteral("#000000"), QStringLiteral("#FFFFFF"), QStringLiteral("#333333"), QStringLiteral("#8A8A8A"),
        QStringLiteral("#D9D9D9"), QStringLiteral("#E5484D"), QStringLiteral("#F76B15"), QStringLiteral("#FFC53D"),
        QStringLiteral("#30A46C"), QStringLiteral("#12A594"), QStringLiteral("#0090FF"), QStringLiteral("#3E63DD"),
        QStringLiteral("#8E4EC6"), QStringLiteral("#D6409F"),
    };
    return colors;
}

void SettingsColorFieldModel::setHex(const QString& hex) {
    if (hex == m_hex) return;
    m_hex = hex;
    Q_EMIT hexChanged();
    if (!m_appeared) return;
    const QString upper = m_hex.toUpper();
    // After typing "1a2b3c" the hex comes back as "#1A2B3C" and the text stays as typed. A text
    // without a reading compares unequal to any value and is replaced.
    if (reading(m_text) != upper) setText(upper);
}

void SettingsColorFieldModel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    Q_EMIT textChanged();
    textDidChange();
}

void SettingsColorFieldModel::textDidChange() {
    const std::optional<QString> value = reading(m_text);
    // When setHex() or appear() has set the text, its reading equals the hex, so nothing is echoed
    // back to the caller.
    if (value && *value != m_hex.toUpper()) Q_EMIT edited(*value);
}

void SettingsColorFieldModel::setLabel(const QString& label) {
    if (label == m_label) return;
    m_label = label;
    Q_EMIT labelChanged();
}

QString SettingsColorFieldModel::accessibleName() const { return tr("%1, choose a colour").arg(m_label); }

QColor SettingsColorFieldModel::color() const { return colorFromHex(m_hex); }

int SettingsColorFieldModel::selectedIndex() const { return int(palette().indexOf(m_hex.toUpper())); }

void SettingsColorFieldModel::appear() {
    m_appeared = true;
    setText(m_hex.toUpper());
}

// Replaces a partial or wrong entry with the current colour; a text that already matches causes no
// signal.
void SettingsColorFieldModel::returnPressed() { setText(m_hex.toUpper()); }

void SettingsColorFieldModel::choosePaletteColor(int index) {
    if (index < 0 || index >= palette().size()) return;
    Q_EMIT edited(palette().at(index));
}

void SettingsColorFieldModel::chooseWellColor(const QColor& color) {
    // The text is not changed here either: it follows once the caller sets the new hex.
    if (!color.isValid()) return;
    Q_EMIT edited(hexString(color));
}
