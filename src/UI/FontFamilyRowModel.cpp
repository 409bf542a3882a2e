/*
 * Joins a font library, a list model and the caller's selection into the state behind one font
 * field. Library signals refresh the list and the field; a changed selection goes to the list, to
 * the field and, once the row has appeared, to the library for preparing. The selection is held
 * both here and in the list model, so both are set before its change is signalled.
 */
#include "FontFamilyRowModel.h"

FontFamilyRowModel::FontFamilyRowModel(QObject* parent) : QObject(parent) { setFonts(nullptr); }

FontFamilyRowModel::~FontFamilyRowModel() = default;

// Options whose groups run A, B, A give A with two options, then B with one.
QList<FontFamilyGroup> FontFamilyRowModel::groups(const QList<FontLibraryOption>& options) {
    QList<FontFamilyGroup> result;
    qsizetype current = -1;
    for (const FontLibraryOption& option : options) {
        // Options of one group mostly come in a run: the last group first.
        if (current < 0 || result.at(current).name != option.group) {
            current = -1;
            for (qsizetype i = 0; i < result.size(); ++i) {
                if (result.at(i).name == option.group) {
                    current = i;
                    break;
                }
            }
            if (current < 0) {
                current = result.size();
                result.append({option.group, {}});
            }
        }
        result[current].options.append(option);
    }
    return result;
}

void FontFamilyRowModel::setFonts(FontLibrary* fonts) {
    if (!fonts) fonts = &FontLibrary::shared();
    if (fonts == m_fonts) return;
    // The old library's connections go first, or its signals would keep refreshing a list that
    // reads another library.
    disconnect(m_revision);
    disconnect(m_options);
    m_fonts = fonts;
    m_revision = connect(fonts, &FontLibrary::revisionChanged, this, [this] {
        m_list.refreshFaces();
        Q_EMIT fieldChanged();
    });
    m_options = connect(fonts, &FontLibrary::customOptionsChanged, this, &FontFamilyRowModel::rebuildList);
    // The list needs the new library before the rebuild, because setGroups() looks up each
    // option's registered family in it.
    m_list.setLibrary(fonts);
    rebuildList();
    Q_EMIT fontsChanged();
}

void FontFamilyRowModel::rebuildList() {
    const int before = selectedRow();
    m_list.setGroups(groups(m_fonts->allOptions()));
    if (selectedRow() != before) Q_EMIT selectedRowChanged();
    Q_EMIT fieldChanged();
}

void FontFamilyRowModel::setSelection(const QString& selection) {
    if (selection == m_selection) return;
    // Read before the change: the row is computed from the selection, so the old answer is gone
    // afterwards.
    const int before = selectedRow();
    m_selection = selection;
    m_list.setSelection(selection);
    Q_EMIT selectionChanged();
    Q_EMIT fieldChanged();
    if (selectedRow() != before) Q_EMIT selectedRowChanged();
    // The value the row came on screen with is prepared by the appear task.
    if (m_appeared) m_fonts->prepare({selection});
}

QString FontFamilyRowModel::fieldLabel() const { return m_fonts->label(m_selection); }

QFont FontFamilyRowModel::fieldFont() const { return m_fonts->keyFont(m_selection, 15, QFont::Normal); }

void FontFamilyRowModel::toggle() { setOpen(!m_isOpen); }

void FontFamilyRowModel::choose(int row) {
    const std::optional<QString> value = m_list.valueAt(row);
    if (!value) return;
    Q_EMIT chosen(*value);
    setOpen(false);
}

// A field from y 500 to 554 puts the list's top at 554 - 62 - 340 = 152 and its bottom at 492.
QPointF FontFamilyRowModel::listOrigin(const QRectF& field) {
    return {field.left(), field.bottom() - listLift - listHeight};
}

void FontFamilyRowModel::setOpen(bool open) {
    if (open == m_isOpen) return;
    m_isOpen = open;
    Q_EMIT isOpenChanged();
    if (!open) return;
    QStringList keys;
    for (const FontLibraryOption& option : m_fonts->allOptions()) keys.append(option.value);
    m_fonts->prepare(keys);
}

void FontFamilyRowModel::appear() {
    if (m_appeared) return;
    m_appeared = true;
    // As a view's task: after the row is on screen, not inside its creation
    // (reading the keychain runs the event loop).
    QMetaObject::invokeMethod(this, [this] { appearTask(); }, Qt::QueuedConnection);
}

QCoro::Task<> FontFamilyRowModel::appearTask() {
    // The row may be destroyed while the refresh is awaited, so these guarded pointers live in the
    // coroutine and are checked before a member is touched again.
    QPointer<FontFamilyRowModel> self(this);
    QPointer<FontLibrary> fonts = m_fonts;
    co_await fonts->refreshCustomFonts();
    // Gone with the row: the selection is not prepared.
    if (!self || !fonts) co_return;
    // (Built apart: g++ 12 cannot take a braced list inside co_await.)
    QStringList keys;
    keys.append(m_selection);
    co_await fonts->prepare(std::move(keys));
}
