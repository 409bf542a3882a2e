#pragma once

#include "Content/PackAssetListModel.h"
#include "Content/TemplateCardListModel.h"
#include "Content/UsePackSheetModel.h"
#include "Core/Published.h"
#include "Model/RemoteTemplatePack.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class EventStore;

// The state of a template pack's screen: the pack (loaded by id), its four
// tabs and their grids, the preview of one photo template, the copy of one
// template into the account (one at a time, guarded by `usingTemplateID`)
// and the use-pack sheet, whose successful apply closes it. Both ways of
// using the pack report the new account template's id through used().
//
// The first attract video's orientation, when exactly "landscape", makes
// landscape the active orientation on a load; otherwise it keeps its value.
// A failed load or copy shows its message in place of the tabs. A load ends
// with the model; a copy or an apply runs to its end. GUI thread only; the
// store is not owned.
class TemplatePackDetailViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("Service/EventStore.h")
    Q_PROPERTY(EventStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString packID READ packID WRITE setPackID NOTIFY packIDChanged)
    Q_PROPERTY(bool hasPack READ hasPack NOTIFY packChanged)
    // The pack's name, "Pack" while none is loaded.
    Q_PROPERTY(QString title READ title NOTIFY packChanged)
    // The pack's category, "" without one.
    Q_PROPERTY(QString categoryText READ categoryText NOTIFY packChanged)
    Q_PROPERTY(ContentState contentState READ contentState NOTIFY contentStateChanged)
    Q_PROPERTY(QStringList tabTitles READ tabTitles CONSTANT)
    Q_PROPERTY(TemplateCardListModel* photoTemplates READ photoTemplates CONSTANT)
    Q_PROPERTY(PackAssetListModel* portraitVideos READ portraitVideos CONSTANT)
    Q_PROPERTY(PackAssetListModel* landscapeVideos READ landscapeVideos CONSTANT)
    Q_PROPERTY(PackAssetListModel* startImages READ startImages CONSTANT)
    Q_PROPERTY(PackAssetListModel* captureButtons READ captureButtons CONSTANT)
    Q_PROPERTY(PackAssetListModel* overlayVideos READ overlayVideos CONSTANT)
    Q_PROPERTY(bool hasAttractVideos READ hasAttractVideos NOTIFY packChanged)
    Q_PROPERTY(bool isCopying READ isCopying NOTIFY usingTemplateIDChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY previewChanged)
    Q_PROPERTY(QVariant previewValue READ previewValue NOTIFY previewChanged)
    Q_PROPERTY(QString previewName READ previewName NOTIFY previewChanged)
    Q_PROPERTY(QString previewId READ previewId NOTIFY previewChanged)
    Q_PROPERTY(double previewAspect READ previewAspect NOTIFY previewChanged)
    Q_PROPERTY(UsePackSheetModel* sheet READ sheet CONSTANT)

public:
    enum class Tab { photoTemplate, attractScreen, startScreen, overlays };
    Q_ENUM(Tab)
    enum class PackOrientation { portrait, landscape };
    Q_ENUM(PackOrientation)
    enum class ContentState { Loading, Failed, Loaded, Nothing };
    Q_ENUM(ContentState)

    VQ_PUBLISHED_CUSTOM(bool, isLoading, setIsLoading, true)
    // "" when there is no message.
    VQ_PUBLISHED_CUSTOM(QString, loadError, setLoadError)
    VQ_PUBLISHED(Tab, tab, setTab, Tab::photoTemplate)
    // "" while no copy runs.
    VQ_PUBLISHED(QString, usingTemplateID, setUsingTemplateID)
    VQ_PUBLISHED(PackOrientation, activeOrientation, setActiveOrientation, PackOrientation::portrait)
    VQ_PUBLISHED(bool, showUsePackSheet, setShowUsePackSheet, false)

public:
    explicit TemplatePackDetailViewModel(QObject* parent = nullptr);
    ~TemplatePackDetailViewModel() override;

    // A tab's raw value, which is also its title.
    static QString rawValue(Tab tab);
    static QString rawValue(PackOrientation orientation);
    // `size` fitted inside `box` at the aspect width ÷ height.
    Q_INVOKABLE static QSizeF fitted(double aspect, const QSizeF& box);

    EventStore* store() const;
    void setStore(EventStore* store);
    const QString& packID() const { return m_packID; }
    // A new id starts the screen's state afresh (no pack, first tab,
    // portrait, nothing previewed, the sheet closed, loading).
    void setPackID(const QString& id);
    const std::optional<RemoteTemplatePackDetail>& pack() const { return m_pack; }
    bool hasPack() const { return m_pack.has_value(); }
    QString title() const;
    QString categoryText() const;
    ContentState contentState() const;
    QStringList tabTitles() const;
    TemplateCardListModel* photoTemplates() const { return m_photoTemplates; }
    PackAssetListModel* portraitVideos() const { return m_portraitVideos; }
    PackAssetListModel* landscapeVideos() const { return m_landscapeVideos; }
    PackAssetListModel* startImages() const { return m_startImages; }
    PackAssetListModel* captureButtons() const { return m_captureButtons; }
    PackAssetListModel* overlayVideos() const { return m_overlayVideos; }
    bool hasAttractVideos() const { return m_pack && !m_pack->attractScreenVideos.isEmpty(); }
    bool isCopying() const { return !m_usingTemplateID.isEmpty(); }
    bool hasPreview() const { return m_previewing.has_value(); }
    QVariant previewValue() const;
    QString previewName() const { return m_previewing ? m_previewing->name : QString(); }
    QString previewId() const { return m_previewing ? m_previewing->id : QString(); }
    double previewAspect() const;
    UsePackSheetModel* sheet() const { return m_sheet; }

    QCoro::Task<> load();
    QCoro::Task<> use(RemoteTemplate templ);
    // What a successful load does with its answer: the pack shown, landscape
    // active when its first attract video is exactly "landscape".
    void applyLoaded(RemoteTemplatePackDetail pack);

    Q_INVOKABLE void reload() { load(); }
    Q_INVOKABLE void selectTab(int tab) { setTab(Tab(tab)); }
    Q_INVOKABLE void selectOrientation(int orientation) { setActiveOrientation(PackOrientation(orientation)); }
    // "Opening…" for the template being copied (`usingID`), "Use this
    // design" otherwise; the view passes usingTemplateID so the text follows it.
    Q_INVOKABLE static QString useText(const QString& templateId, const QString& usingID);
    Q_INVOKABLE void useTemplate(const QString& templateId);
    Q_INVOKABLE void preview(const QString& templateId);
    Q_INVOKABLE void closePreview();
    // The preview's use button: the preview closes, then the copy starts.
    Q_INVOKABLE void usePreviewed();
    Q_INVOKABLE void openUsePackSheet();
    Q_INVOKABLE void closeUsePackSheet() { setShowUsePackSheet(false); }

Q_SIGNALS:
    void storeChanged();
    void packIDChanged();
    void packChanged();
    void contentStateChanged();
    void previewChanged();
    // A copy or an apply made the account template `id`.
    void used(const QString& id);

private:
    void setPack(RemoteTemplatePackDetail pack);
    std::optional<RemoteTemplate> findTemplate(const QString& id) const;

    QPointer<EventStore> m_store;
    QString m_packID;
    std::optional<RemoteTemplatePackDetail> m_pack;
    std::optional<RemoteTemplate> m_previewing;
    TemplateCardListModel* m_photoTemplates;
    PackAssetListModel* m_portraitVideos;
    PackAssetListModel* m_landscapeVideos;
    PackAssetListModel* m_startImages;
    PackAssetListModel* m_captureButtons;
    PackAssetListModel* m_overlayVideos;
    UsePackSheetModel* m_sheet;
    quint64 m_loadGeneration = 0;
};
