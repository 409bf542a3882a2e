#pragma once

#include "Model/LiveGallerySettingsUpdate.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/LiveGallerySubSection.h"
#include "Settings/SettingsTabController.h"
#include "UI/MacNavItem.h"

#include <QByteArray>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

// What the live gallery tab shows and does, for EventLiveGallerySettingsTab.
// It edits the editor's live gallery body through the editor's live gallery
// controller (load, autosave 1.2 s after the last edit, save) and keeps the
// selected section in the editor (`liveGallerySub`).
//
// Sections: Gallery Options, Use Branding Settings (switch: the body's
// `galleryUseBrandingSettings`), Password Protection (switch: on while
// `passcode` is present, even empty; on sets it to "", off clears it) and
// Empty State. Each switch saves at once beside the autosave its edit arms.
//
// "Send gallery email now" first saves an edit still waiting (so the service
// mails the address shown), in place of that edit's autosave, then asks the
// service; its sentence names the address that was saved. "Copy live gallery link" puts the service's link
// on the clipboard and reads "Live gallery link copied" for 2 s after; a
// failure leaves the clipboard alone and shows nothing. The empty-state
// image is uploaded through the event store, its address written into the
// body and saved at once; the upload and its save go on when the tab's view
// (and this model) has gone, through the editor's controller.
//
// Main thread only.
class EventLiveGallerySettingsTabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventSettingsViewModel* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(SettingsTabController* controller READ controller NOTIFY editorChanged)
    Q_PROPERTY(QQmlListProperty<MacNavItem> navItems READ navItems NOTIFY editorChanged)
    Q_PROPERTY(QString activeSub READ activeSubTitle NOTIFY activeSubChanged)
    Q_PROPERTY(QString title READ title NOTIFY activeSubChanged)
    Q_PROPERTY(QString description READ description NOTIFY activeSubChanged)
    // The case name of the active section: options, branding, password, emptyState.
    Q_PROPERTY(QString content READ content NOTIFY activeSubChanged)
    Q_PROPERTY(bool hasHeaderToggle READ hasHeaderToggle NOTIFY activeSubChanged)
    Q_PROPERTY(bool headerToggleOn READ headerToggleOn NOTIFY togglesChanged)
    Q_PROPERTY(QVariantList displayModeOptions READ displayModeOptions CONSTANT)

    Q_PROPERTY(bool passwordOn READ passwordOn NOTIFY formChanged)
    Q_PROPERTY(QString passcodeText READ passcodeText NOTIFY formChanged)

    Q_PROPERTY(bool sendingGalleryEmail READ sendingGalleryEmail NOTIFY sendChanged)
    Q_PROPERTY(QString galleryEmailResult READ galleryEmailResultText NOTIFY sendChanged)
    Q_PROPERTY(QString sendButtonTitle READ sendButtonTitle NOTIFY sendChanged)
    Q_PROPERTY(bool copying READ copying NOTIFY copyChanged)
    Q_PROPERTY(bool copiedLink READ copiedLink NOTIFY copyChanged)
    Q_PROPERTY(QString copyButtonTitle READ copyButtonTitle NOTIFY copyChanged)

    Q_PROPERTY(bool storageDeleted READ storageDeleted NOTIFY formChanged)
    Q_PROPERTY(QString deletedText READ deletedText NOTIFY formChanged)
    Q_PROPERTY(QString mediaStoredText READ mediaStoredText NOTIFY formChanged)
    Q_PROPERTY(QString storageUsedText READ storageUsedText NOTIFY formChanged)
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY formChanged)

    // The empty-state picture: an http(s) address to load, else "" (the
    // tile then shows "?" when `showsUnknownImage`).
    Q_PROPERTY(QString emptyStateImageSource READ emptyStateImageSource NOTIFY formChanged)
    Q_PROPERTY(bool showsUnknownImage READ showsUnknownImage NOTIFY formChanged)
    Q_PROPERTY(bool uploadingEmptyStateImage READ uploadingEmptyStateImage NOTIFY uploadChanged)
    Q_PROPERTY(QString uploadBarText READ uploadBarText NOTIFY uploadChanged)

public:
    struct Timing {
        std::chrono::milliseconds copiedShown{2000};
    };

    explicit EventLiveGallerySettingsTabModel(QObject* parent = nullptr);
    ~EventLiveGallerySettingsTabModel() override;

    // A byte count as the storage block writes it: "1023 B", "1.5 KB",
    // "1024.0 KB", "1.0 GB" (1024 units, one decimal, a point).
    static QString formatBytes(qint64 bytes);
    // A service date-time as the day in the user's long date style, local
    // zone ("June 1, 2025"); any other text unchanged.
    static QString formatDate(const QString& text);
    // The picture tile's colours by role ("previewFill", "glyph", "barText",
    // "barFill") in the light or dark palette.
    Q_INVOKABLE static QColor tileColor(const QString& role, bool light);

    EventSettingsViewModel* editor() const { return m_editor; }
    void setEditor(EventSettingsViewModel* editor);
    SettingsTabController* controller() const;
    void setTiming(Timing timing) { m_timing = timing; }

    QQmlListProperty<MacNavItem> navItems();
    const QList<MacNavItem*>& navItemList() const { return m_navItems; }
    LiveGallerySubSection activeSub() const;
    QString activeSubTitle() const { return rawValue(activeSub()); }
    QString title() const;
    QString description() const;
    QString content() const;
    Q_INVOKABLE void select(const QString& id);
    // Writes one field of the tab's body (the controller autosaves it);
    // nothing without a controller.
    Q_INVOKABLE void setField(const QString& name, const QVariant& value);

    static bool hasToggle(LiveGallerySubSection sub) {
        return sub == LiveGallerySubSection::branding || sub == LiveGallerySubSection::password;
    }
    bool toggleOn(LiveGallerySubSection sub) const;
    void setToggle(LiveGallerySubSection sub, bool on);
    bool hasHeaderToggle() const { return hasToggle(activeSub()); }
    bool headerToggleOn() const { return toggleOn(activeSub()); }
    Q_INVOKABLE void setHeaderToggle(bool on) { setToggle(activeSub(), on); }
    static QVariantList displayModeOptions();

    // Rows. The password field stores what is typed ("" stays ""); the hint
    // and the empty-state text clear when emptied.
    bool passwordOn() const;
    QString passcodeText() const;
    Q_INVOKABLE void setPasscode(const QString& text);
    Q_INVOKABLE void setPasswordHint(const QString& text);
    Q_INVOKABLE void setEmptyStateText(const QString& text);

    // Send now and copy link.
    bool sendingGalleryEmail() const { return m_sendingGalleryEmail; }
    const std::optional<QString>& galleryEmailResult() const { return m_galleryEmailResult; }
    QString galleryEmailResultText() const { return m_galleryEmailResult.value_or(QString()); }
    QString sendButtonTitle() const;
    Q_INVOKABLE void sendGalleryEmail() { sendGalleryEmailNow(); }
    QCoro::Task<void> sendGalleryEmailNow();
    bool copying() const { return m_copying; }
    bool copiedLink() const { return m_copiedLink; }
    QString copyButtonTitle() const;
    Q_INVOKABLE void copy() { copyLink(); }
    QCoro::Task<void> copyLink();

    // Storage.
    bool storageDeleted() const;
    QString deletedText() const;
    QString mediaStoredText() const;
    QString storageUsedText() const;
    QString expiryText() const;

    // Empty state.
    QString emptyStateImageSource() const;
    bool showsUnknownImage() const { return emptyStateImageSource().isEmpty(); }
    bool uploadingEmptyStateImage() const { return m_uploadingEmptyStateImage; }
    QString uploadBarText() const;
    Q_INVOKABLE void pickEmptyStateImage(const QByteArray& data, const QString& mimeType) {
        uploadEmptyStateImage(data, mimeType);
    }
    QCoro::Task<void> uploadEmptyStateImage(QByteArray data, QString mimeType);

    LiveGallerySettingsUpdate body() const;

Q_SIGNALS:
    void editorChanged();
    void activeSubChanged();
    void togglesChanged();
    void formChanged();
    void sendChanged();
    void copyChanged();
    void uploadChanged();

private:
    LiveGallerySettingsForm* form() const;
    void followForm();
    void bodyChanged();
    void rebuildNavItems();
    void refreshToggles();

    QPointer<EventSettingsViewModel> m_editor;
    QList<MacNavItem*> m_navItems;
    Timing m_timing;
    bool m_sendingGalleryEmail = false;
    std::optional<QString> m_galleryEmailResult;
    bool m_copying = false;
    bool m_copiedLink = false;
    bool m_uploadingEmptyStateImage = false;
};
