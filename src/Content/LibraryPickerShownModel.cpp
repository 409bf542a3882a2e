/*
 * Turns two sources, the own entries and the library, into one filtered list of card rows. A row
 * holds just a position, counted through the own entries first and the library after them, and
 * data() goes from row to position to entry. A new library, category or search passes through
 * refilter(): filtered() lists the wanted positions and applyRows() edits the current rows to
 * match, while setOwn() resets the model. Both paths need relower() to run first when a source has
 * changed, because the search reads the cached lower-case titles by position.
 */
#include "LibraryPickerShownModel.h"

#include <QVariant>

namespace {

// Tab needs its own test: Unicode files it under control characters, not space separators. A
// no-break space is a space separator and so counts as blank.
bool isBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

}  // namespace

LibraryPickerShownModel::LibraryPickerShownModel(QObject* parent) : QAbstractListModel(parent) {}

// Walks inward from both ends, so blanks between words stay: " Gold Frame " becomes "gold frame".
// For all-blank text first meets last, the second loop never runs, and the slice of length 0 gives
// an empty query that lets each title pass.
QString LibraryPickerShownModel::query(QStringView search) {
    qsizetype first = 0;
    qsizetype last = search.size();
    while (first < last && isBlank(search.at(first))) ++first;
    while (last > first && isBlank(search.at(last - 1))) --last;
    return search.sliced(first, last - first).toString().toLower();
}

// The list wins outright: when it has names, the single category is not consulted.
QStringList LibraryPickerShownModel::categoriesOf(const LibraryPickerEntry& entry) {
    if (!entry.categories.isEmpty()) return entry.categories;
    if (entry.category) return {*entry.category};
    return {};
}

// The comparison is strict, so a square variant is not landscape. Variants of 1080×1920 and
// 1920×1080 give index 1; a lone 1000×1000 gives 0 through the fallback.
std::optional<qsizetype> LibraryPickerShownModel::cardVariant(const LibraryPickerEntry& entry) {
    for (qsizetype i = 0; i < entry.variants.size(); ++i) {
        const RemoteTemplate& t = entry.variants.at(i).templateValue;
        if (t.height < t.width) return i;
    }
    if (entry.variants.isEmpty()) return std::nullopt;
    return 0;
}

// Entry i of m_lowerTitles must belong to position i, own titles first. passes() indexes it
// unchecked, so rebuild it after either source changes and before filtering.
void LibraryPickerShownModel::relower() {
    m_lowerTitles.clear();
    m_lowerTitles.reserve(m_own.size() + (m_library ? m_library->size() : 0));
    for (const LibraryPickerEntry& e : m_own) m_lowerTitles.append(e.title.toLower());
    if (m_library)
        for (const LibraryPickerEntry& e : *m_library) m_lowerTitles.append(e.title.toLower());
}

void LibraryPickerShownModel::setOwn(QList<LibraryPickerEntry> own) {
    // Places of library entries move with the number of own ones: start over.
    beginResetModel();
    m_own = std::move(own);
    // m_playing is a position, and after the swap the old number could point at a different entry.
    // The reset already makes views read again, so no separate signal is sent.
    m_playing = -1;
    relower();
    m_rows = filtered();
    endResetModel();
}

// Own entries come first, so their positions do not depend on the library and no reset is needed.
// An absent library takes its rows out of the list.
void LibraryPickerShownModel::setLibrary(std::optional<QList<LibraryPickerEntry>> library) {
    m_library = std::move(library);
    relower();
    refilter();
}

void LibraryPickerShownModel::setFilter(const QString& category, const QString& search) {
    QString q = query(search);
    // Compares the normalized query, so a typed trailing space or a change of case leaves the rows
    // alone.
    if (category == m_category && q == m_query) return;
    m_category = category;
    m_query = std::move(q);
    refilter();
}

void LibraryPickerShownModel::setAnimated(bool animated) {
    if (animated == m_animated) return;
    m_animated = animated;
    // With no rows there is no last index to name, hence the check.
    if (!m_rows.isEmpty()) Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {PlayableRole});
}

void LibraryPickerShownModel::setPlayingPosition(qsizetype position) {
    if (position == m_playing) return;
    const qsizetype before = m_playing;
    // Stored before the signals, because a view may call data() again while dataChanged is being
    // delivered.
    m_playing = position;
    for (qsizetype p : {before, position}) {
        // A position that is filtered out has no row to refresh, but m_playing keeps it, so its
        // card reports playing again if the filter brings it back.
        const qsizetype row = m_rows.indexOf(p);
        if (p >= 0 && row >= 0) Q_EMIT dataChanged(index(int(row)), index(int(row)), {PlayingRole});
    }
}

bool LibraryPickerShownModel::passes(qsizetype position) const {
    return m_query.isEmpty() || m_lowerTitles.at(position).contains(m_query);
}

// Returns positions in strictly ascending order, which applyRows() depends on. With 2 own entries,
// the first library entry is position 2.
QList<qsizetype> LibraryPickerShownModel::filtered() const {
    QList<qsizetype> rows;
    const bool all = m_category == QLatin1String("all");
    const bool mine = m_category == QLatin1String("mine");
    if (all || mine)
        for (qsizetype i = 0; i < m_own.size(); ++i)
            if (passes(i)) rows.append(i);
    // Without a library, a named category therefore yields an empty list.
    if (mine || !m_library) return rows;
    for (qsizetype i = 0; i < m_library->size(); ++i) {
        const qsizetype position = m_own.size() + i;
        if (!all && !categoriesOf(m_library->at(i)).contains(m_category)) continue;
        if (passes(position)) rows.append(position);
    }
    return rows;
}

void LibraryPickerShownModel::refilter() { applyRows(filtered()); }

// Needs both lists strictly ascending. Rows {0,2,3} with target {0,3,5}: 0 matches, 2 is below 3
// and row 1 is removed, 3 matches, then 5 is inserted at row 2. Matching rows get no signal.
void LibraryPickerShownModel::applyRows(const QList<qsizetype>& target) {
    // Both lists ascend, so one walk finds the runs to remove and to insert.
    qsizetype row = 0;
    qsizetype t = 0;
    while (row < m_rows.size() || t < target.size()) {
        if (row < m_rows.size() && (t >= target.size() || m_rows.at(row) < target.at(t))) {
            qsizetype end = row;
            while (end + 1 < m_rows.size() && (t >= target.size() || m_rows.at(end + 1) < target.at(t))) ++end;
            // Qt wants the begin call before the list changes, with an inclusive last row. row
            // stays put afterwards, since the following rows slide into its place.
            beginRemoveRows({}, int(row), int(end));
            m_rows.remove(row, end - row + 1);
            endRemoveRows();
        } else if (row >= m_rows.size() || target.at(t) < m_rows.at(row)) {
            qsizetype end = t;
            while (end + 1 < target.size() && (row >= m_rows.size() || target.at(end + 1) < m_rows.at(row))) ++end;
            beginInsertRows({}, int(row), int(row + end - t));
            for (qsizetype i = t; i <= end; ++i) m_rows.insert(row + (i - t), target.at(i));
            endInsertRows();
            // Steps past the rows just inserted, so the walk goes on at the first old row after
            // them.
            row += end - t + 1;
            t = end + 1;
        } else {
            ++row;
            ++t;
        }
    }
}

int LibraryPickerShownModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

// The -1 for a bad row makes entryAt() return null, so data() answers an invalid index with an
// empty variant.
qsizetype LibraryPickerShownModel::positionOf(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : -1;
}

// The pointer goes into the stored lists, so don't keep it across setOwn() or setLibrary(). With 2
// own entries, position 4 is library index 2.
const LibraryPickerEntry* LibraryPickerShownModel::entryAt(qsizetype position) const {
    if (position < 0) return nullptr;
    if (position < m_own.size()) return &m_own.at(position);
    const qsizetype i = position - m_own.size();
    if (m_library && i < m_library->size()) return &m_library->at(i);
    return nullptr;
}

QVariant LibraryPickerShownModel::data(const QModelIndex& index, int role) const {
    const qsizetype position = positionOf(index.row());
    const LibraryPickerEntry* entry = entryAt(position);
    if (!entry) return {};
    const std::optional<qsizetype> card = cardVariant(*entry);
    const LibraryPickerVariant* variant = card ? &entry->variants.at(*card) : nullptr;
    // An absent address becomes an empty QUrl, so the role keeps one type for QML.
    const auto url = [](const std::optional<QUrl>& u) { return QVariant(u.value_or(QUrl())); };
    switch (role) {
    case EntryIdRole: return entry->id;
    case TitleRole: return entry->title;
    case SubtitleRole: return entry->subtitle;
    case HasThumbRole: return variant != nullptr;
    case ThumbTemplateRole: return variant ? QVariant::fromValue(variant->templateValue) : QVariant();
    case ThumbStripRole: return variant && variant->strip;
    case ThumbVideoRole: return variant ? url(variant->animatedUrl) : QVariant(QUrl());
    case ThumbPosterVideoRole: return variant ? url(variant->posterVideo) : QVariant(QUrl());
    case ThumbPosterImageRole: return variant ? url(variant->posterImage) : QVariant(QUrl());
    // Looks through all variants, not just the one the card displays.
    case PlayableRole: {
        if (!m_animated) return false;
        for (const LibraryPickerVariant& v : entry->variants)
            if (v.animatedUrl) return true;
        return false;
    }
    case PlayingRole: return m_animated && position == m_playing;
    }
    return {};
}

QHash<int, QByteArray> LibraryPickerShownModel::roleNames() const {
    return {{EntryIdRole, "entryId"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {HasThumbRole, "hasThumb"},
            {ThumbTemplateRole, "thumbTemplate"},
            {ThumbStripRole, "thumbStrip"},
            {ThumbVideoRole, "thumbVideo"},
            {ThumbPosterVideoRole, "thumbPosterVideo"},
            {ThumbPosterImageRole, "thumbPosterImage"},
            {PlayableRole, "playable"},
            {PlayingRole, "playing"}};
}
