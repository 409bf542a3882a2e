#pragma once

#include "Content/TemplateCardListModel.h"
#include "Content/TemplateCategoryListModel.h"
#include "Content/TemplatePackListModel.h"
#include "Core/Published.h"
#include "Model/RemoteTemplate.h"
#include "Model/RemoteTemplatePack.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

class EventStore;

// The state of the template library browser: the service's packs and its
// library of standalone templates, loaded together (the packs applied
// first), narrowed by the ticked categories, the preview of one library
// template and its copy into the account.
//
// The library is read page by page along its `nextCursor` (at most
// maxLibraryPages pages; a cursor seen before ends the walk), so the
// category filter sees every template the service offers. A filter keeps an
// item whose category is exactly one of the ticked names.
//
// use() copies one template at a time (`isUsing` is set before the request)
// and reports the new account template's id through used(); the copy runs to
// its end when the screen goes. load() ends with the model. GUI thread only;
// the store is not owned.
class TemplateLibraryBrowserViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Service/EventStore.h")
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(TemplatePackListModel* packs READ packs CONSTANT)
    Q_PROPERTY(TemplateCardListModel* templates READ templates CONSTANT)
    Q_PROPERTY(TemplateCategoryListModel* categories READ categories CONSTANT)
    Q_PROPERTY(SectionState packsState READ packsState NOTIFY sectionsChanged)
    Q_PROPERTY(SectionState templatesState READ templatesState NOTIFY sectionsChanged)
    Q_PROPERTY(QString packsEmptyTitle READ packsEmptyTitle NOTIFY filterChanged)
    Q_PROPERTY(QString templatesEmptyTitle READ templatesEmptyTitle NOTIFY filterChanged)
    Q_PROPERTY(QString packsEmptySubtitle READ packsEmptySubtitle NOTIFY filterChanged)
    Q_PROPERTY(QString templatesEmptySubtitle READ templatesEmptySubtitle NOTIFY filterChanged)
    // "Category", "1 Category", "<n> Categories".
    Q_PROPERTY(QString filterText READ filterText NOTIFY filterChanged)
    // Something is ticked: the button is in the accent colour, "Clear" shows.
    Q_PROPERTY(bool filterActive READ filterActive NOTIFY filterChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY previewChanged)
    Q_PROPERTY(QVariant previewValue READ previewValue NOTIFY previewChanged)
    Q_PROPERTY(QString previewCategoryText READ previewCategoryText NOTIFY previewChanged)
    Q_PROPERTY(bool previewHasElements READ previewHasElements NOTIFY previewChanged)
    Q_PROPERTY(double previewBoxHeight READ previewBoxHeight NOTIFY previewChanged)
    Q_PROPERTY(QSizeF previewIconSize READ previewIconSize NOTIFY previewChanged)
    // "Use this template", "Adding…".
    Q_PROPERTY(QString useButtonText READ useButtonText NOTIFY isUsingChanged)

public:
    enum class SectionState { Loading, Grid, Empty };
    Q_ENUM(SectionState)

    static constexpr int maxLibraryPages = 20;
    // The preview panel's content: 420 wide, padded 24.
    static constexpr double previewBoxWidth = 372;
    static constexpr double previewBoxMaxHeight = 360;

    VQ_PUBLISHED_CUSTOM(bool, isLoadingPacks, setIsLoadingPacks, true)
    VQ_PUBLISHED_CUSTOM(bool, isLoadingTemplates, setIsLoadingTemplates, true)
    // "" when there is no banner.
    VQ_PUBLISHED(QString, loadError, setLoadError)
    VQ_PUBLISHED(bool, isUsing, setIsUsing, false)
    VQ_PUBLISHED(bool, categoryMenuOpen, setCategoryMenuOpen, false)
    // "" while no pack screen is pushed.
    VQ_PUBLISHED(QString, openPackID, setOpenPackID)

public:
    explicit TemplateLibraryBrowserViewModel(QObject* parent = nullptr);
    ~TemplateLibraryBrowserViewModel() override;

    EventStore* store() const;
    void setStore(EventStore* store);

    TemplatePackListModel* packs() const { return m_packs; }
    TemplateCardListModel* templates() const { return m_templates; }
    TemplateCategoryListModel* categories() const { return m_categories; }
    const QList<RemoteTemplatePack>& allPacks() const { return m_allPacks; }
    const QList<RemoteTemplate>& allTemplates() const { return m_allTemplates; }
    const std::optional<RemoteTemplate>& previewing() const { return m_previewing; }

    SectionState packsState() const;
    SectionState templatesState() const;
    QString packsEmptyTitle() const;
    QString templatesEmptyTitle() const;
    QString packsEmptySubtitle() const;
    QString templatesEmptySubtitle() const;
    QString filterText() const;
    bool filterActive() const { return !m_categories->ticked().isEmpty(); }
    bool hasPreview() const { return m_previewing.has_value(); }
    QVariant previewValue() const;
    QString previewCategoryText() const;
    bool previewHasElements() const { return m_previewing && !m_previewing->elements.isEmpty(); }
    double previewBoxHeight() const;
    QSizeF previewIconSize() const;
    QString useButtonText() const;

    // The items whose category is one of `ticked`; all of them when nothing is.
    template <typename Item>
    static QList<Item> filtered(const QList<Item>& items, const QSet<QString>& ticked) {
        if (ticked.isEmpty()) return items;
        QList<Item> kept;
        for (const Item& item : items)
            if (item.category && ticked.contains(*item.category)) kept.append(item);
        return kept;
    }

    QCoro::Task<> load();
    QCoro::Task<> use(RemoteTemplate templ);
    // Both lists as a finished load leaves them (fixtures show states with it).
    void setLists(const QList<RemoteTemplatePack>& packs, const QList<RemoteTemplate>& templates);

    Q_INVOKABLE void reload() { load(); }
    Q_INVOKABLE void toggleCategoryMenu() { setCategoryMenuOpen(!m_categoryMenuOpen); }
    Q_INVOKABLE void closeCategoryMenu() { setCategoryMenuOpen(false); }
    Q_INVOKABLE void toggleCategory(const QString& name) { m_categories->toggle(name); }
    Q_INVOKABLE void clearCategories() { m_categories->clear(); }
    Q_INVOKABLE void preview(const QString& templateId);
    Q_INVOKABLE void closePreview();
    // The preview's "Use this template".
    Q_INVOKABLE void usePreviewed();
    Q_INVOKABLE void openPack(const QString& packId) { setOpenPackID(packId); }
    Q_INVOKABLE void closePack() { setOpenPackID(QString()); }

Q_SIGNALS:
    void storeChanged();
    void sectionsChanged();
    void filterChanged();
    void previewChanged();
    // A copy made the account template `id`.
    void used(const QString& id);

private:
    void applyFilter();

    QPointer<EventStore> m_store;
    TemplatePackListModel* m_packs;
    TemplateCardListModel* m_templates;
    TemplateCategoryListModel* m_categories;
    QList<RemoteTemplatePack> m_allPacks;
    QList<RemoteTemplate> m_allTemplates;
    std::optional<RemoteTemplate> m_previewing;
    quint64 m_loadGeneration = 0;
};
