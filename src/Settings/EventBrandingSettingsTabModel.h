#pragma once

#include "Model/BrandingSubSection.h"
#include "Settings/BackgroundRemovalCardModel.h"
#include "Settings/ColorFiltersCardModel.h"
#include "Settings/EffectCardHost.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsTabController.h"
#include "Settings/StickerSetCardModel.h"
#include "UI/MacNavItem.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QtQml/qqmlregistration.h>

// What the branding tab shows and does, for EventBrandingSettingsTab. It
// edits the editor's branding body through the editor's branding
// controller (load, autosave 1.2 s after the last edit, save) and keeps the
// selected section in the editor (`brandingSub`).
//
// Sections: Header Color, Background Color and Logo for every event; for an
// event whose booth type is exactly "Virtual" also Photo Background
// Removal, Stickers and Color Filters, the effect cards over the editor's
// effects body, which the controller then loads beside the branding body and
// saves after it (only once the branding body was accepted). A section not
// shown leaves the tab on Header Color without changing the editor's choice.
//
// Logo: its row's switch is on while the body has a logo; off clears it and
// saves at once, on does nothing. A picked file is uploaded as an event
// asset; on success its address becomes the logo and the tab saves and
// waits; a failed upload shows nothing and changes nothing. The preview
// loads http(s) addresses only. The upload and its save go on when the
// tab's view has gone, through the editor's controller.
//
// Main thread only.
class EventBrandingSettingsTabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventSettingsViewModel* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(SettingsTabController* controller READ controller NOTIFY editorChanged)
    Q_PROPERTY(QQmlListProperty<MacNavItem> navItems READ navItems NOTIFY editorChanged)
    Q_PROPERTY(QString activeSub READ activeSubTitle NOTIFY activeSubChanged)
    Q_PROPERTY(QString description READ description NOTIFY activeSubChanged)
    // header, background, logo, backgroundRemoval, stickers, colorFilters.
    Q_PROPERTY(QString content READ content NOTIFY activeSubChanged)
    Q_PROPERTY(ColorFiltersCardModel* colorFilters READ colorFilters NOTIFY editorChanged)
    Q_PROPERTY(StickerSetCardModel* stickers READ stickers NOTIFY editorChanged)
    Q_PROPERTY(BackgroundRemovalCardModel* backgroundRemoval READ backgroundRemoval NOTIFY editorChanged)
    Q_PROPERTY(QString headerColorHex READ headerColorHex NOTIFY formChanged)
    Q_PROPERTY(QString backgroundColorHex READ backgroundColorHex NOTIFY formChanged)
    Q_PROPERTY(bool hasLogo READ hasLogo NOTIFY formChanged)
    Q_PROPERTY(QString logoSource READ logoSource NOTIFY formChanged)
    Q_PROPERTY(bool uploadingLogo READ uploadingLogo NOTIFY uploadChanged)
    Q_PROPERTY(QString logoButtonTitle READ logoButtonTitle NOTIFY uploadChanged)

public:
    explicit EventBrandingSettingsTabModel(QObject* parent = nullptr);
    ~EventBrandingSettingsTabModel() override;

    void setCardServices(const EffectCardHost& services) { m_services = services; }

    EventSettingsViewModel* editor() const { return m_editor; }
    void setEditor(EventSettingsViewModel* editor);
    SettingsTabController* controller() const;
    BrandingSettingsUpdate body() const;

    bool isVirtual() const;
    QList<BrandingSubSection> visibleSections() const;
    QQmlListProperty<MacNavItem> navItems();
    const QList<MacNavItem*>& navItemList() const { return m_navItems; }
    BrandingSubSection activeSub() const;
    QString activeSubTitle() const { return rawValue(activeSub()); }
    QString description() const { return detailDescription(activeSub()); }
    QString content() const;
    Q_INVOKABLE void select(const QString& id);

    ColorFiltersCardModel* colorFilters() const { return m_colorFilters; }
    StickerSetCardModel* stickers() const { return m_stickers; }
    BackgroundRemovalCardModel* backgroundRemoval() const { return m_backgroundRemoval; }

    QString headerColorHex() const { return body().galleryHeaderColorHex; }
    QString backgroundColorHex() const { return body().galleryBackgroundColorHex; }
    Q_INVOKABLE void setHeaderColorHex(const QString& hex);
    Q_INVOKABLE void setBackgroundColorHex(const QString& hex);

    bool hasLogo() const { return body().galleryLogoUrl.has_value(); }
    QString logoSource() const;
    void setLogoOn(bool on);
    bool uploadingLogo() const { return m_uploadingLogo; }
    QString logoButtonTitle() const;
    Q_INVOKABLE void pickLogo(const QByteArray& data, const QString& mimeType) { uploadLogo(data, mimeType); }
    QCoro::Task<void> uploadLogo(QByteArray data, QString mimeType);

Q_SIGNALS:
    void editorChanged();
    void activeSubChanged();
    void formChanged();
    void uploadChanged();

private:
    void rebuildNavItems();
    void refreshToggles();
    BrandingSettingsForm* form() const;

    QPointer<EventSettingsViewModel> m_editor;
    QList<MacNavItem*> m_navItems;
    EffectCardHost m_services;
    ColorFiltersCardModel* m_colorFilters = nullptr;
    StickerSetCardModel* m_stickers = nullptr;
    BackgroundRemovalCardModel* m_backgroundRemoval = nullptr;
    bool m_uploadingLogo = false;
};
