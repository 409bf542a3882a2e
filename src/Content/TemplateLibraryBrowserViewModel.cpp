#include "TemplateLibraryBrowserViewModel.h"

#include "Content/TemplateFailureText.h"
#include "Service/EventStore.h"

#include <algorithm>

TemplateLibraryBrowserViewModel::TemplateLibraryBrowserViewModel(QObject* parent)
    : QObject(parent),
      m_packs(new TemplatePackListModel(this)),
      m_templates(new TemplateCardListModel(this)),
      m_categories(new TemplateCategoryListModel(this)) {
    connect(m_categories, &TemplateCategoryListModel::tickedChanged, this, [this] {
        applyFilter();
        Q_EMIT filterChanged();
    });
}

TemplateLibraryBrowserViewModel::~TemplateLibraryBrowserViewModel() = default;

EventStore* TemplateLibraryBrowserViewModel::store() const { return m_store; }

void TemplateLibraryBrowserViewModel::setStore(EventStore* store) {
    if (m_store == store) return;
    m_store = store;
    Q_EMIT storeChanged();
}

void TemplateLibraryBrowserViewModel::setIsLoadingPacks(const bool& value) {
    m_isLoadingPacks = value;
    Q_EMIT isLoadingPacksChanged();
    Q_EMIT sectionsChanged();
}

void TemplateLibraryBrowserViewModel::setIsLoadingTemplates(const bool& value) {
    m_isLoadingTemplates = value;
    Q_EMIT isLoadingTemplatesChanged();
    Q_EMIT sectionsChanged();
}

void TemplateLibraryBrowserViewModel::applyFilter() {
    m_packs->setPacks(filtered(m_allPacks, m_categories->ticked()));
    m_templates->setTemplates(filtered(m_allTemplates, m_categories->ticked()));
    Q_EMIT sectionsChanged();
}

TemplateLibraryBrowserViewModel::SectionState TemplateLibraryBrowserViewModel::packsState() const {
    if (m_isLoadingPacks) return SectionState::Loading;
    return m_packs->count() > 0 ? SectionState::Grid : SectionState::Empty;
}

TemplateLibraryBrowserViewModel::SectionState TemplateLibraryBrowserViewModel::templatesState() const {
    if (m_isLoadingTemplates) return SectionState::Loading;
    return m_templates->count() > 0 ? SectionState::Grid : SectionState::Empty;
}

QString TemplateLibraryBrowserViewModel::packsEmptyTitle() const {
    return filterActive() ? QStringLiteral("No packs match that category") : QStringLiteral("No pre-made packs yet");
}

QString TemplateLibraryBrowserViewModel::templatesEmptyTitle() const {
    return filterActive() ? QStringLiteral("No templates match that category")
                          : QStringLiteral("No pre-made templates yet");
}

QString TemplateLibraryBrowserViewModel::packsEmptySubtitle() const {
    return filterActive() ? QStringLiteral("Try a different category.")
                          : QStringLiteral("Check back soon for ready-made theme packs.");
}

QString TemplateLibraryBrowserViewModel::templatesEmptySubtitle() const {
    return filterActive() ? QStringLiteral("Try a different category.")
                          : QStringLiteral("Check back soon for ready-made designs.");
}

QString TemplateLibraryBrowserViewModel::filterText() const {
    const qsizetype n = m_categories->ticked().size();
    if (n == 0) return QStringLiteral("Category");
    return n == 1 ? QStringLiteral("1 Category") : QStringLiteral("%1 Categories").arg(n);
}

QVariant TemplateLibraryBrowserViewModel::previewValue() const {
    return m_previewing ? QVariant::fromValue(*m_previewing) : QVariant();
}

QString TemplateLibraryBrowserViewModel::previewCategoryText() const {
    return m_previewing ? m_previewing->category.value_or(QStringLiteral("Uncategorized")) : QString();
}

double TemplateLibraryBrowserViewModel::previewBoxHeight() const {
    const QSizeF icon = previewIconSize();
    return icon.isEmpty() ? previewBoxMaxHeight : icon.height();
}

QSizeF TemplateLibraryBrowserViewModel::previewIconSize() const {
    if (!m_previewing) return {};
    const double ratio = double(m_previewing->width) / double(std::max<qint64>(m_previewing->height, 1));
    if (!(ratio > 0)) return {};
    if (ratio >= previewBoxWidth / previewBoxMaxHeight) return {previewBoxWidth, previewBoxWidth / ratio};
    return {previewBoxMaxHeight * ratio, previewBoxMaxHeight};
}

QString TemplateLibraryBrowserViewModel::useButtonText() const {
    return m_isUsing ? QStringLiteral("Adding\u2026") : QStringLiteral("Use this template");
}

namespace {

// Every page of the library, along its cursor.
QCoro::Task<QList<RemoteTemplate>> fetchLibrary(QPointer<EventStore> store) {
    QList<RemoteTemplate> templates;
    std::optional<QString> cursor;
    QSet<QString> seen;
    for (int page = 0; page < TemplateLibraryBrowserViewModel::maxLibraryPages && store; ++page) {
        TemplateLibraryPage answer = co_await store->fetchTemplateLibrary(QString(), QString(), cursor);
        templates += answer.templates;
        if (!answer.nextCursor || answer.nextCursor->isEmpty() || seen.contains(*answer.nextCursor)) break;
        seen.insert(*answer.nextCursor);
        cursor = answer.nextCursor;
    }
    co_return templates;
}

QCoro::Task<QList<RemoteTemplatePack>> fetchPacks(QPointer<EventStore> store) {
    if (!store) co_return {};
    co_return co_await store->fetchTemplatePacks();
}

}  // namespace

QCoro::Task<> TemplateLibraryBrowserViewModel::load() {
    QPointer<TemplateLibraryBrowserViewModel> self(this);
    QPointer<EventStore> store = m_store;
    if (!store) co_return;
    const quint64 generation = ++m_loadGeneration;
    setLoadError(QString());
    setIsLoadingPacks(true);
    setIsLoadingTemplates(true);
    auto superseded = [&] { return !self || self->m_loadGeneration != generation; };

    // Both start now; the packs' answer is applied first.
    QCoro::Task<QList<RemoteTemplatePack>> packsTask = fetchPacks(store);
    QCoro::Task<QList<RemoteTemplate>> libraryTask = fetchLibrary(store);

    QString error;
    std::optional<QList<RemoteTemplatePack>> packs;
    try {
        packs = co_await std::move(packsTask);
    } catch (...) {
        error = templateFailureText(std::current_exception());
    }
    if (superseded()) co_return;
    if (packs) m_allPacks = *packs;
    else setLoadError(error);
    m_packs->setPacks(filtered(m_allPacks, m_categories->ticked()));
    setIsLoadingPacks(false);

    std::optional<QList<RemoteTemplate>> templates;
    try {
        templates = co_await std::move(libraryTask);
    } catch (...) {
        error = templateFailureText(std::current_exception());
    }
    if (superseded()) co_return;
    if (templates) m_allTemplates = *templates;
    else setLoadError(error);
    m_templates->setTemplates(filtered(m_allTemplates, m_categories->ticked()));
    setIsLoadingTemplates(false);
}

QCoro::Task<> TemplateLibraryBrowserViewModel::use(RemoteTemplate templ) {
    if (m_isUsing) co_return;
    QPointer<TemplateLibraryBrowserViewModel> self(this);
    QPointer<EventStore> store = m_store;
    if (!store) co_return;
    setIsUsing(true);
    std::optional<RemoteTemplate> copy;
    QString error;
    try {
        copy = co_await store->useLibraryTemplate(templ.id);
    } catch (...) {
        error = templateFailureText(std::current_exception());
    }
    if (!self) co_return;
    self->setIsUsing(false);
    if (!copy) {
        self->setLoadError(error);
        co_return;
    }
    Q_EMIT self->used(copy->id);
}

void TemplateLibraryBrowserViewModel::setLists(const QList<RemoteTemplatePack>& packs,
                                               const QList<RemoteTemplate>& templates) {
    m_allPacks = packs;
    m_allTemplates = templates;
    applyFilter();
    setIsLoadingPacks(false);
    setIsLoadingTemplates(false);
}

void TemplateLibraryBrowserViewModel::preview(const QString& templateId) {
    for (const RemoteTemplate& templ : m_allTemplates)
        if (templ.id == templateId) {
            m_previewing = templ;
            Q_EMIT previewChanged();
            return;
        }
}

void TemplateLibraryBrowserViewModel::closePreview() {
    if (!m_previewing) return;
    m_previewing.reset();
    Q_EMIT previewChanged();
}

void TemplateLibraryBrowserViewModel::usePreviewed() {
    if (m_previewing && !m_isUsing) use(*m_previewing);
}
