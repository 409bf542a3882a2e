/*
 * Reads and writes one text element of the edited record through pointers to BoothEvent members,
 * so the same code serves whichever text, colour and font fields it was built with. Getters go to
 * the editor's event() each time and setters to its write(), with no copy kept here.
 */
#include "TextElementBinding.h"

#include "Core/HexColor.h"
#include "Guest/WelcomeScreenEditorModel.h"

#include <algorithm>

TextElementBinding::TextElementBinding(WelcomeScreenEditorModel* editor, QString title, Fields fields)
    : QObject(editor), m_editor(editor), m_title(std::move(title)), m_fields(fields) {}

QString TextElementBinding::text() const { return m_editor->event().*m_fields.text; }

QColor TextElementBinding::color() const { return colorFromHex(m_editor->event().*m_fields.colorHex); }

QString TextElementBinding::hexReadout() const { return hexString(color()); }

int TextElementBinding::fontIndex() const {
    const auto& cases = Vocabulary<BrandFont>::cases;
    const BrandFont font = m_editor->event().*m_fields.font;
    // A font that is not among the cases gives their count, one past the last valid index.
    return int(std::find(cases.begin(), cases.end(), font) - cases.begin());
}

QStringList TextElementBinding::fontTitles() {
    QStringList titles;
    // The leading :: is needed because the member title() hides the free function that names a
    // font.
    for (BrandFont font : Vocabulary<BrandFont>::cases) titles << ::title(font);
    return titles;
}

void TextElementBinding::setText(const QString& text) { m_editor->write(m_fields.text, text); }

void TextElementBinding::setColor(const QColor& color) { m_editor->write(m_fields.colorHex, hexString(color)); }

void TextElementBinding::setFont(int index) {
    const auto& cases = Vocabulary<BrandFont>::cases;
    if (index < 0 || index >= int(cases.size())) return;
    m_editor->write(m_fields.font, cases[size_t(index)]);
}
