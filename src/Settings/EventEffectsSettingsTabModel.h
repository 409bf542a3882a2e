#pragma once

#include "Model/EffectsSubSection.h"
#include "Model/FilterItem.h"
#include "Model/RemoteTemplate.h"
#include "Model/StickerSet.h"
#include "Settings/BackgroundRemovalCardModel.h"
#include "Settings/ColorFiltersCardModel.h"
#include "Settings/EffectCardHost.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsTabController.h"
#include "Settings/StickerSetCardModel.h"
#include "UI/MacNavItem.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the effects tab shows and does, for EventEffectsSettingsTab. It edits
// the editor's effects body through the editor's effects controller (load,
// autosave 1.2 s after a change the body's equality sees, save) and keeps
// the selected section in the editor (`effectsSub`).
//
// Sections, each navigation row with its switch: Color Filters (on with
// every filter of the account's list), Sticker Set (on with the list's
// first set), Background Removal (only with a photo template: the first
// template's switch, sent as the template's change through the background
// removal card, never as an event save) and Glam Filter (the event's
// switch). The filter, sticker and glam switches save at once beside the
// autosave their edit arms. The account's filters and sticker sets for the
// switches are fetched once per tab, after its load, filters first; a failed
// fetch is an empty list.
//
// The glam pane reads the first template: its status sentence, its pills
// and "Open template", which opens the template's page on the service's web
// origin in the browser (its id one encoded path segment).
//
// The three cards live as long as this model (one tab showing).
//
// Main thread only.
class EventEffectsSettingsTabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventSettingsViewModel* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(SettingsTabController* controller READ controller NOTIFY editorChanged)
    Q_PROPERTY(QQmlListProperty<MacNavItem> navItems READ navItems NOTIFY editorChanged)
    Q_PROPERTY(QString activeSub READ activeSubTitle NOTIFY activeSubChanged)
    Q_PROPERTY(QString description READ description NOTIFY activeSubChanged)
    // The case name of the active section: colorFilters, stickers, backgroundRemoval, glam.
    Q_PROPERTY(QString content READ content NOTIFY activeSubChanged)
    Q_PROPERTY(ColorFiltersCardModel* colorFilters READ colorFilters NOTIFY editorChanged)
    Q_PROPERTY(StickerSetCardModel* stickers READ stickers NOTIFY editorChanged)
    Q_PROPERTY(BackgroundRemovalCardModel* backgroundRemoval READ backgroundRemoval NOTIFY editorChanged)

    Q_PROPERTY(bool hasPhotoTemplate READ hasPhotoTemplate NOTIFY formChanged)
    Q_PROPERTY(QString glamStatusLine READ glamStatusLine NOTIFY formChanged)
    Q_PROPERTY(bool glamStatusEmphasised READ glamStatusEmphasised NOTIFY formChanged)
    // One map per pill: "title", "filled", "bold".
    Q_PROPERTY(QVariantList glamPills READ glamPills NOTIFY formChanged)
    Q_PROPERTY(QString glamTemplateText READ glamTemplateText NOTIFY formChanged)

public:
    explicit EventEffectsSettingsTabModel(QObject* parent = nullptr);
    ~EventEffectsSettingsTabModel() override;

    // Tests: the stores and the background pause the cards use (before setEditor).
    void setCardServices(const EffectCardHost& services) { m_services = services; }

    EventSettingsViewModel* editor() const { return m_editor; }
    void setEditor(EventSettingsViewModel* editor);
    SettingsTabController* controller() const;
    EffectsSettingsForm* form() const;
    EffectsSettingsUpdate body() const;

    QQmlListProperty<MacNavItem> navItems();
    const QList<MacNavItem*>& navItemList() const { return m_navItems; }
    EffectsSubSection activeSub() const;
    QString activeSubTitle() const { return rawValue(activeSub()); }
    QString description() const { return detailDescription(activeSub()); }
    QString content() const;
    Q_INVOKABLE void select(const QString& id);

    ColorFiltersCardModel* colorFilters() const { return m_colorFilters; }
    StickerSetCardModel* stickers() const { return m_stickers; }
    BackgroundRemovalCardModel* backgroundRemoval() const { return m_backgroundRemoval; }

    // The navigation switches.
    static bool hasToggle(EffectsSubSection sub, const EffectsSettingsUpdate& body);
    bool toggleOn(EffectsSubSection sub) const;
    void setToggle(EffectsSubSection sub, bool on);
    QCoro::Task<void> macLoadLists();
    const std::optional<QList<FilterItem>>& macFilters() const { return m_macFilters; }
    const std::optional<QList<StickerSet>>& macStickerSets() const { return m_macStickerSets; }

    // Glam.
    bool hasPhotoTemplate() const { return !body().selectedTemplates.isEmpty(); }
    static QString glamStatusLine(bool eventOn, const RemoteTemplate& templ);
    QString glamStatusLine() const;
    bool glamStatusEmphasised() const { return !body().glamFilterEnabled; }
    static QVariantList glamPills(bool eventOn, const RemoteTemplate& templ);
    QVariantList glamPills() const;
    QString glamTemplateText() const;
    // origin + "/templates/" + the encoded id; none for an id that cannot be
    // one path segment.
    static std::optional<QUrl> templatePageURL(const QString& templateId);
    Q_INVOKABLE void openTemplate();

Q_SIGNALS:
    void editorChanged();
    void activeSubChanged();
    void formChanged();
    void listsLoaded();

private:
    void rebuildNavItems();
    void refreshToggles();
    void makeCards();
    void controllerLoadingChanged();
    void saveAtOnce();

    QPointer<EventSettingsViewModel> m_editor;
    QList<MacNavItem*> m_navItems;
    EffectCardHost m_services;
    ColorFiltersCardModel* m_colorFilters = nullptr;
    StickerSetCardModel* m_stickers = nullptr;
    BackgroundRemovalCardModel* m_backgroundRemoval = nullptr;
    std::optional<QList<FilterItem>> m_macFilters;
    std::optional<QList<StickerSet>> m_macStickerSets;
    bool m_listsStarted = false;
};

// The card host for the effects body `form` of the tab `controller`: its
// save and error banner, the editor's previewed filter.
EffectCardHost effectCardHost(SettingsTabController* controller, EffectsSettingsForm* form,
                              EventSettingsViewModel* editor, const EffectCardHost& services);
