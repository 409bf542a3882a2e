/*
 * Presents the branding section of the event editor: its navigation, the colours and logo of the
 * gallery, and the effect cards that virtual booths get. The model stores little itself; it reads
 * the form of the editor's branding controller and writes back through setField(). setEditor() is
 * the starting point and rebuilds the cards and navigation items for the new editor. After that,
 * the form's written signal refreshes the logo switch and notifies the view. Without an editor the
 * getters fall back to defaults.
 */
#include "Settings/EventBrandingSettingsTabModel.h"

#include "Core/DebugLog.h"
#include "Core/WebURL.h"
#include "Service/EventStore.h"
#include "Settings/EventEffectsSettingsTabModel.h"

namespace {

// The upload of the logo. It holds the editor's controller, not the tab's
// model, so it finishes (address written, body saved) when the tab has
// closed meanwhile.
QCoro::Task<bool> uploadGalleryLogo(QPointer<SettingsTabController> tab, QByteArray data, QString mimeType) {
    if (!tab || !tab->event().serverID || !tab->store()) co_return false;
    // The server id is copied and the store held weakly before the wait, because the controller
    // may be gone by the time the upload returns.
    QPointer<EventStore> store = tab->store();
    const QString serverID = *tab->event().serverID;
    QString url;
    try {
        url = co_await store->uploadEventAsset(serverID, UploadBody(std::move(data)), mimeType, std::nullopt);
    } catch (const std::exception& error) {
        DebugLog::log(QStringLiteral("Gallery logo upload failed: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
    // The controller went away during the upload, so there is no form left to take the address.
    if (!tab) co_return false;
    tab->setField(QStringLiteral("galleryLogoUrl"), url);
    // Waiting for the save keeps the caller's uploading state up until the body has been saved
    // too, not just the file sent.
    co_await tab->saveAndWait();
    co_return true;
}

}  // namespace

EventBrandingSettingsTabModel::EventBrandingSettingsTabModel(QObject* parent) : QObject(parent) {}

EventBrandingSettingsTabModel::~EventBrandingSettingsTabModel() = default;

void EventBrandingSettingsTabModel::setEditor(EventSettingsViewModel* editor) {
    if (editor == m_editor) return;
    if (m_editor) disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    if (m_editor) connect(m_editor, &EventSettingsViewModel::subChanged, this, &EventBrandingSettingsTabModel::activeSubChanged);
    // The cards were built on the previous editor's host, so they cannot be reused. The pointers
    // are cleared because new cards are made only for a virtual booth that has an effects form.
    delete m_colorFilters;
    delete m_stickers;
    delete m_backgroundRemoval;
    m_colorFilters = nullptr;
    m_stickers = nullptr;
    m_backgroundRemoval = nullptr;
    SettingsTabController* tab = controller();
    if (tab) {
        connect(tab->form(), &SettingsBodyForm::written, this, [this] {
            Q_EMIT formChanged();
            refreshToggles();
        });
        // The cards edit the effects body, which is a separate form from the tab's own branding
        // form; the cast gives null when there is none.
        if (auto* effects = dynamic_cast<EffectsSettingsForm*>(tab->effectsForm()); effects && isVirtual()) {
            const EffectCardHost host = effectCardHost(tab, effects, m_editor, m_services);
            m_colorFilters = new ColorFiltersCardModel(host, this);
            m_stickers = new StickerSetCardModel(host, this);
            m_backgroundRemoval = new BackgroundRemovalCardModel(host, this);
        }
    }
    // The list holds plain pointers, so the items are deleted before it is cleared; otherwise they
    // would linger as children of this model until it is destroyed.
    qDeleteAll(m_navItems);
    m_navItems.clear();
    rebuildNavItems();
    refreshToggles();
    // The signals come last, so whoever reads the model in response sees the new cards, items and
    // switches together.
    Q_EMIT editorChanged();
    Q_EMIT activeSubChanged();
    Q_EMIT formChanged();
}

SettingsTabController* EventBrandingSettingsTabModel::controller() const {
    return m_editor ? m_editor->controller(SettingsTabKind::branding) : nullptr;
}

BrandingSettingsForm* EventBrandingSettingsTabModel::form() const {
    SettingsTabController* tab = controller();
    return tab ? dynamic_cast<BrandingSettingsForm*>(tab->form()) : nullptr;
}

BrandingSettingsUpdate EventBrandingSettingsTabModel::body() const {
    const BrandingSettingsForm* branding = form();
    return branding ? branding->value() : BrandingSettingsUpdate();
}

bool EventBrandingSettingsTabModel::isVirtual() const {
    SettingsTabController* tab = controller();
    return tab && tab->event().boothType == QLatin1String("Virtual");
}

QList<BrandingSubSection> EventBrandingSettingsTabModel::visibleSections() const {
    SettingsTabController* tab = controller();
    return visibleBrandingSections(tab ? tab->event().boothType : QString());
}

void EventBrandingSettingsTabModel::rebuildNavItems() {
    for (BrandingSubSection sub : visibleSections()) {
        auto* item = new MacNavItem(this);
        item->setItemId(rawValue(sub));
        // The id and the title are the same raw value. select() finds the section by comparing
        // that value with the id, so the two places must keep the same form.
        item->setTitle(rawValue(sub));
        item->setHasToggle(sub == BrandingSubSection::logo);
        if (sub == BrandingSubSection::logo) connect(item, &MacNavItem::toggled, this, &EventBrandingSettingsTabModel::setLogoOn);
        m_navItems.append(item);
    }
}

void EventBrandingSettingsTabModel::refreshToggles() {
    for (MacNavItem* item : m_navItems)
        if (item->hasToggle()) item->setIsOn(hasLogo());
}

QQmlListProperty<MacNavItem> EventBrandingSettingsTabModel::navItems() {
    return QQmlListProperty<MacNavItem>(this, &m_navItems);
}

// A section the booth type does not offer is shown as the header, but the editor's own choice is
// left unchanged.
BrandingSubSection EventBrandingSettingsTabModel::activeSub() const {
    const BrandingSubSection chosen = m_editor ? m_editor->brandingSub() : BrandingSubSection::header;
    return visibleSections().contains(chosen) ? chosen : BrandingSubSection::header;
}

QString EventBrandingSettingsTabModel::content() const {
    switch (activeSub()) {
    case BrandingSubSection::header: return QStringLiteral("header");
    case BrandingSubSection::background: return QStringLiteral("background");
    case BrandingSubSection::logo: return QStringLiteral("logo");
    case BrandingSubSection::backgroundRemoval: return QStringLiteral("backgroundRemoval");
    case BrandingSubSection::stickers: return QStringLiteral("stickers");
    case BrandingSubSection::colorFilters: return QStringLiteral("colorFilters");
    }
    return {};
}

void EventBrandingSettingsTabModel::select(const QString& id) {
    if (!m_editor) return;
    // Only visible sections are searched, so an unknown id or that of a hidden section changes
    // nothing.
    for (BrandingSubSection sub : visibleSections())
        if (rawValue(sub) == id) {
            m_editor->setBrandingSub(sub);
            return;
        }
}

// Writes the form only; unlike setLogoOn(), it starts no save.
void EventBrandingSettingsTabModel::setHeaderColorHex(const QString& hex) {
    if (SettingsTabController* tab = controller()) tab->setField(QStringLiteral("galleryHeaderColorHex"), hex);
}

void EventBrandingSettingsTabModel::setBackgroundColorHex(const QString& hex) {
    if (SettingsTabController* tab = controller()) tab->setField(QStringLiteral("galleryBackgroundColorHex"), hex);
}

QString EventBrandingSettingsTabModel::logoSource() const {
    const std::optional<QString> logo = body().galleryLogoUrl;
    if (!logo) return {};
    const std::optional<QUrl> url = webURL(*logo);
    return url ? url->toString() : QString();
}

void EventBrandingSettingsTabModel::setLogoOn(bool on) {
    SettingsTabController* tab = controller();
    // The switch can only take a logo away, since turning it on would need a picture. In that
    // case, or with nothing to remove, refreshToggles() sets the switch back to what the form
    // says.
    if (on || !tab || !hasLogo()) {
        refreshToggles();
        return;
    }
    tab->setField(QStringLiteral("galleryLogoUrl"), QVariant());
    tab->save();
}

QString EventBrandingSettingsTabModel::logoButtonTitle() const {
    if (m_uploadingLogo) return QStringLiteral("Uploading\u2026");
    return hasLogo() ? QStringLiteral("Replace") : QStringLiteral("Upload");
}

QCoro::Task<void> EventBrandingSettingsTabModel::uploadLogo(QByteArray data, QString mimeType) {
    QPointer<SettingsTabController> tab = controller();
    // A second call during a running upload returns at once, without a signal.
    if (!tab || !tab->event().serverID || m_uploadingLogo) co_return;
    // The model may be destroyed while the upload runs, so after the wait no member is touched
    // until this pointer has been checked.
    QPointer<EventBrandingSettingsTabModel> self(this);
    m_uploadingLogo = true;
    Q_EMIT uploadChanged();
    // The result is not needed here: the uploading state ends the same way after success and
    // failure, and the button title then follows hasLogo().
    co_await uploadGalleryLogo(tab, std::move(data), std::move(mimeType));
    if (!self) co_return;
    m_uploadingLogo = false;
    Q_EMIT uploadChanged();
}
