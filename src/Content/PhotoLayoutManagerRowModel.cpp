/*
 * Holds the two template lists a screen passes in, feeds them to the card list and the picker, and
 * turns user actions into the screen's callbacks. The lists are changed only by setLists: removing
 * or picking a template just notifies the screen, which then passes new lists. Adding from the
 * library is the one asynchronous action; it runs as a coroutine guarded by m_busy, and its
 * outcome either closes the picker or sets an error. Busy state and error text are mirrored into
 * the picker, so they should change only through setBusy and setError.
 */
#include "PhotoLayoutManagerRowModel.h"

#include "Content/LibraryEntries.h"
#include "Service/ContentStore.h"

#include <QPointer>

#include <stdexcept>

namespace {

// The layout library as picker entries; throws what the store throws.
QCoro::Task<LibraryPickerLibrary> layoutLibrary(QPointer<ContentStore> store, bool squareOnly) {
    // The store is held weakly, and one that is already gone is reported like a failed fetch, by a
    // throw.
    if (!store) throw std::runtime_error("no content store");
    const LayoutLibraryResponse answer = co_await store->fetchLayoutLibrary(squareOnly);
    LibraryPickerLibrary library;
    library.entries.reserve(answer.layouts.size());
    for (const LibraryDesign& design : answer.layouts) library.entries.append(LibraryEntries::layout(design));
    library.categories = answer.categories;
    co_return library;
}

}  // namespace

PhotoLayoutManagerRowModel::PhotoLayoutManagerRowModel(Actions actions, QObject* parent)
    : QObject(parent), m_actions(std::move(actions)), m_cards(new PhotoLayoutCardListModel(this)) {
    LibraryPickerSheetModel::Setup sheet;
    sheet.kind = LibraryPickerKind::layout;
    // The store and m_squareOnly are read at each load, not here at construction, so a load after
    // setLists uses the current flag.
    sheet.loadLibrary = [this]() { return layoutLibrary(QPointer<ContentStore>(contentStore()), m_squareOnly); };
    sheet.onPickLibrary = [this](const LibraryPickerVariant& variant) { addFromLibrary(variant.id); };
    sheet.onPickOwn = [this](const QString& id) { pickOwn(id); };
    sheet.onClose = [this] { setPickerOpen(false); };
    m_picker = new LibraryPickerSheetModel(std::move(sheet), this);
}

QString PhotoLayoutManagerRowModel::addFailureText() { return tr("Couldn't add this layout. Try again."); }

QString PhotoLayoutManagerRowModel::hint() { return tr("With more than one layout, guests choose before their photo."); }

ContentStore* PhotoLayoutManagerRowModel::contentStore() const {
    ContentStore* store = m_actions.contentStore ? m_actions.contentStore() : nullptr;
    return store ? store : &ContentStore::shared();
}

void PhotoLayoutManagerRowModel::setLists(QList<RemoteTemplate> assigned, QList<RemoteTemplate> own, bool squareOnly) {
    // Unchanged lists keep the cards (every edit of the screen's body passes by).
    if (assigned == m_assigned && own == m_own && squareOnly == m_squareOnly) return;
    // This must be worked out before the moves below overwrite the old values. The flag counts as
    // well, because ownLayouts takes it: flipping it alone rebuilds the picker's own layouts.
    const bool ownChanged = own != m_own || squareOnly != m_squareOnly;
    m_assigned = std::move(assigned);
    m_own = std::move(own);
    m_squareOnly = squareOnly;
    m_cards->setTemplates(shownCards());
    if (ownChanged) m_picker->setOwn(LibraryEntries::ownLayouts(m_own, m_squareOnly));
    // The ids come from m_assigned and not from shownCards(), so an assigned template without a
    // card is still marked in the picker.
    QSet<QString> ids;
    for (const RemoteTemplate& t : m_assigned) ids.insert(t.id);
    m_picker->setAssignedIds(std::move(ids));
    Q_EMIT listsChanged();
}

QList<RemoteTemplate> PhotoLayoutManagerRowModel::shownCards() const {
    QList<RemoteTemplate> shown;
    for (const RemoteTemplate& t : m_assigned) {
        if (t.overlayType) continue;
        // The width test keeps 0×0 from passing as square; 1200×1200 passes, 1200×1800 does not.
        if (m_squareOnly && !(t.width > 0 && t.width == t.height)) continue;
        shown.append(t);
    }
    return shown;
}

// Hands back a copy, so a callback can replace the lists through setLists while its template stays
// valid.
std::optional<RemoteTemplate> PhotoLayoutManagerRowModel::find(const QList<RemoteTemplate>& templates, const QString& id) {
    for (const RemoteTemplate& t : templates)
        if (t.id == id) return t;
    return std::nullopt;
}

void PhotoLayoutManagerRowModel::setPickerOpen(bool open) {
    if (open == m_pickerOpen) return;
    m_pickerOpen = open;
    Q_EMIT stateChanged();
}

void PhotoLayoutManagerRowModel::chooseTemplate() {
    setError(std::nullopt);
    setPickerOpen(true);
}

void PhotoLayoutManagerRowModel::remove(const QString& id) {
    if (const std::optional<RemoteTemplate> t = find(m_assigned, id); t && m_actions.onRemove) m_actions.onRemove(*t);
}

void PhotoLayoutManagerRowModel::pickOwn(const QString& id) {
    // The callback runs the screen's code, which may delete this row, hence the check before the
    // picker is closed.
    QPointer<PhotoLayoutManagerRowModel> self(this);
    if (const std::optional<RemoteTemplate> t = find(m_own, id); t && m_actions.onPickOwn) m_actions.onPickOwn(*t);
    if (self) setPickerOpen(false);
}

void PhotoLayoutManagerRowModel::edit(const QString& id) {
    if (const std::optional<RemoteTemplate> t = find(m_assigned, id); t && m_actions.onEdit) m_actions.onEdit(*t);
}

void PhotoLayoutManagerRowModel::createNew() {
    if (m_actions.onCreateNew) m_actions.onCreateNew();
}

// The id is taken by value because the coroutine can outlive the caller's string.
QCoro::Task<void> PhotoLayoutManagerRowModel::addFromLibraryAndWait(QString variantId) {
    QPointer<PhotoLayoutManagerRowModel> self(this);
    // One add at a time: a second pick while one runs would make a second copy.
    if (!m_actions.onAddFromLibrary || m_busy) co_return;
    // Set before the first suspension, so that a second call already finds m_busy true.
    setBusy(true);
    // The callback is kept in this frame: the row may go while it runs.
    const auto add = m_actions.onAddFromLibrary;
    bool failed = false;
    try {
        co_await add(std::move(variantId));
    } catch (const std::exception&) {
        failed = true;
    }
    // The row may have been deleted during the await; no member may be touched before this check.
    if (!self) co_return;
    // After a failure the picker stays open, and setError passes it the text to show.
    if (failed) setError(addFailureText());
    else setPickerOpen(false);
    setBusy(false);
}

void PhotoLayoutManagerRowModel::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    m_picker->setBusy(busy);
    Q_EMIT stateChanged();
}

void PhotoLayoutManagerRowModel::setError(std::optional<QString> error) {
    // Two failed adds in a row give the same text, so the second emits nothing.
    if (error == m_error) return;
    m_error = std::move(error);
    m_picker->setErrorText(m_error);
    Q_EMIT stateChanged();
}
