#include "PhotoLayoutManagerRowModel.h"

#include <QPointer>
#include <QVariantMap>

PhotoLayoutManagerRowModel::PhotoLayoutManagerRowModel(Actions actions, QObject* parent)
    : QObject(parent), m_actions(std::move(actions)) {}

QString PhotoLayoutManagerRowModel::addFailureText() { return tr("Couldn't add this layout. Try again."); }

void PhotoLayoutManagerRowModel::setLists(QList<RemoteTemplate> assigned, QList<RemoteTemplate> own, bool squareOnly) {
    // Unchanged lists keep the cards (every edit of the screen's body passes by).
    if (assigned == m_assigned && own == m_own && squareOnly == m_squareOnly) return;
    m_assigned = std::move(assigned);
    m_own = std::move(own);
    m_squareOnly = squareOnly;
    Q_EMIT listsChanged();
}

QList<RemoteTemplate> PhotoLayoutManagerRowModel::shownCards() const {
    QList<RemoteTemplate> shown;
    for (const RemoteTemplate& t : m_assigned)
        if (!t.overlayType) shown.append(t);
    return shown;
}

QVariantList PhotoLayoutManagerRowModel::entries(const QList<RemoteTemplate>& templates) {
    QVariantList list;
    for (const RemoteTemplate& t : templates)
        list.append(QVariantMap{{QStringLiteral("id"), t.id},
                                {QStringLiteral("name"), t.name},
                                {QStringLiteral("width"), t.width},
                                {QStringLiteral("height"), t.height}});
    return list;
}

QVariantList PhotoLayoutManagerRowModel::cards() const { return entries(shownCards()); }

QVariantList PhotoLayoutManagerRowModel::ownChoices() const {
    QList<RemoteTemplate> offered;
    for (const RemoteTemplate& t : m_own)
        if (!t.overlayType && (!m_squareOnly || (t.width > 0 && t.width == t.height))) offered.append(t);
    return entries(offered);
}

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

void PhotoLayoutManagerRowModel::remove(const QString& id) {
    if (const std::optional<RemoteTemplate> t = find(m_assigned, id); t && m_actions.onRemove) m_actions.onRemove(*t);
}

void PhotoLayoutManagerRowModel::pickOwn(const QString& id) {
    if (const std::optional<RemoteTemplate> t = find(m_own, id); t && m_actions.onPickOwn) m_actions.onPickOwn(*t);
}

void PhotoLayoutManagerRowModel::edit(const QString& id) {
    if (const std::optional<RemoteTemplate> t = find(m_assigned, id); t && m_actions.onEdit) m_actions.onEdit(*t);
}

void PhotoLayoutManagerRowModel::createNew() {
    if (m_actions.onCreateNew) m_actions.onCreateNew();
}

QCoro::Task<void> PhotoLayoutManagerRowModel::addFromLibraryAndWait(QString variantId) {
    QPointer<PhotoLayoutManagerRowModel> self(this);
    if (!m_actions.onAddFromLibrary || m_busy) co_return;
    m_busy = true;
    m_error.reset();
    Q_EMIT stateChanged();
    bool failed = false;
    try {
        co_await m_actions.onAddFromLibrary(std::move(variantId));
    } catch (const std::exception&) {
        failed = true;
    }
    if (!self) co_return;
    m_busy = false;
    if (failed) m_error = addFailureText();
    else m_pickerOpen = false;
    Q_EMIT stateChanged();
}
