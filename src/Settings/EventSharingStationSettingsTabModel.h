#pragma once

#include "Model/BoothSettings.h"
#include "Model/EventStoreContentRecords.h"
#include "Model/SharingStationSettingsUpdate.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsTabController.h"
#include "UI/AssetUploadActions.h"
#include "UI/MacNavItem.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

// What the sharing-station tab shows and does, for
// EventSharingStationSettingsTab. Its form is the editor's sharing-station
// body, loaded and autosaved (0.8 s after the last edit) by the editor's
// sharing-station controller, which starts it from the defaults at every
// showing of the tab; the editor's preview never reads it.
//
// Navigation: "Sharing Station" (with the station's switch) and "Station
// access". Both switches only edit the form; the autosave sends it.
//
// The kiosk preview: launchStation() makes a fresh BoothSettings of the
// event with the form's eleven station fields written in (an empty name,
// logo or background as absent) and opens the sheet; the kiosk's exit
// closes it. The web version opens the service's page of the event, its id
// as one encoded path segment.
//
// Station access: the event's code as last read or changed. A read that
// fails leaves no code and says nothing; a change that fails keeps the code
// and shows one sentence. A read sent before a change's answer never
// replaces that answer. Only `code` is ever copied, never its `display`.
//
// Without the event's service id nothing is loaded, saved, uploaded or
// read, and there is no web version.
//
// Main thread only.
class EventSharingStationSettingsTabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventSettingsViewModel* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(SettingsTabController* controller READ controller NOTIFY editorChanged)
    Q_PROPERTY(QQmlListProperty<MacNavItem> navItems READ navItems CONSTANT)
    Q_PROPERTY(QString macSection READ macSection NOTIFY macSectionChanged)
    Q_PROPERTY(QString title READ title NOTIFY macSectionChanged)
    Q_PROPERTY(QString description READ description NOTIFY macSectionChanged)
    Q_PROPERTY(bool hasHeaderToggle READ hasHeaderToggle NOTIFY macSectionChanged)
    // "access" or "station": what the panel draws.
    Q_PROPERTY(QString content READ content NOTIFY macSectionChanged)
    Q_PROPERTY(bool stationEnabled READ stationEnabled NOTIFY formChanged)

    // The kiosk preview and the web version.
    Q_PROPERTY(bool stationOpen READ stationOpen NOTIFY stationOpenChanged)
    Q_PROPERTY(BoothSettings* stationSettings READ stationSettingsObject NOTIFY stationOpenChanged)
    Q_PROPERTY(bool hasWebVersion READ hasWebVersion NOTIFY editorChanged)

    // Name and font, images, layout, media.
    Q_PROPERTY(QString nameText READ nameText NOTIFY formChanged)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY editorChanged)
    Q_PROPERTY(QString fontShown READ fontShown NOTIFY formChanged)
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY formChanged)
    Q_PROPERTY(QString backgroundUrl READ backgroundUrl NOTIFY formChanged)
    Q_PROPERTY(AssetUploadActions* logoActions READ logoActions CONSTANT)
    Q_PROPERTY(AssetUploadActions* backgroundActions READ backgroundActions CONSTANT)
    Q_PROPERTY(QString headerMode READ headerMode NOTIFY formChanged)
    Q_PROPERTY(QVariantList headerModeOptions READ headerModeOptions CONSTANT)
    Q_PROPERTY(bool showsLogoSize READ showsLogoSize NOTIFY formChanged)
    Q_PROPERTY(bool showsNameSize READ showsNameSize NOTIFY formChanged)
    Q_PROPERTY(bool showsNameColor READ showsNameColor NOTIFY formChanged)
    Q_PROPERTY(double logoSize READ logoSize NOTIFY formChanged)
    Q_PROPERTY(double nameSize READ nameSize NOTIFY formChanged)
    Q_PROPERTY(double dimPercent READ dimPercent NOTIFY formChanged)
    Q_PROPERTY(QString logoSizeText READ logoSizeText NOTIFY formChanged)
    Q_PROPERTY(QString nameSizeText READ nameSizeText NOTIFY formChanged)
    Q_PROPERTY(QString dimPercentText READ dimPercentText NOTIFY formChanged)
    Q_PROPERTY(QString nameColor READ nameColor NOTIFY formChanged)
    Q_PROPERTY(QString mediaTypes READ mediaTypes NOTIFY formChanged)
    Q_PROPERTY(QString captureMode READ captureMode NOTIFY formChanged)
    Q_PROPERTY(QVariantList captureModeOptions READ captureModeOptions CONSTANT)

    // Station access.
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY stationCodeChanged)
    Q_PROPERTY(QString shownCode READ shownCode NOTIFY stationCodeChanged)
    Q_PROPERTY(QVariant qrImage READ qrImage NOTIFY stationCodeChanged)
    Q_PROPERTY(bool stationCodeBusy READ stationCodeBusy NOTIFY stationCodeBusyChanged)
    Q_PROPERTY(QString stationCodeError READ stationCodeErrorText NOTIFY stationCodeErrorChanged)
    Q_PROPERTY(QString accessExplanation READ accessExplanation CONSTANT)
    Q_PROPERTY(QString accessHint READ accessHint CONSTANT)

public:
    // The QR code's drawn pixel size.
    static constexpr double qrPixelSize = 320;

    explicit EventSharingStationSettingsTabModel(QObject* parent = nullptr);
    ~EventSharingStationSettingsTabModel() override;

    EventSettingsViewModel* editor() const { return m_editor; }
    void setEditor(EventSettingsViewModel* editor);
    SettingsTabController* controller() const;
    const BoothEvent* event() const;
    SharingStationSettingsUpdate form() const;

    QQmlListProperty<MacNavItem> navItems();
    const QList<MacNavItem*>& navItemList() const { return m_navItems; }
    const QString& macSection() const { return m_macSection; }
    Q_INVOKABLE void select(const QString& id);
    bool accessSelected() const { return m_macSection == QLatin1String("Station access"); }
    QString title() const;
    QString description() const;
    bool hasHeaderToggle() const { return !accessSelected(); }
    QString content() const { return accessSelected() ? QStringLiteral("access") : QStringLiteral("station"); }
    bool stationEnabled() const { return form().sharingStationEnabled; }
    // Both switches: an edit of the form (the autosave sends it).
    Q_INVOKABLE void setStationEnabled(bool on);

    bool stationOpen() const { return m_stationOpen; }
    // A new BoothSettings of the event with the form's station fields; the
    // caller owns it.
    std::unique_ptr<BoothSettings> stationSettings() const;
    BoothSettings* stationSettingsObject() const { return m_stationSettings; }
    Q_INVOKABLE void launchStation();
    Q_INVOKABLE void exitStation();
    // The service origin, "/events/", the encoded id, "/sharing-station";
    // none without a service id (or with "." or "..", which no segment can
    // carry).
    std::optional<QUrl> sharingStationURL() const;
    bool hasWebVersion() const { return sharingStationURL().has_value(); }
    Q_INVOKABLE void openWebVersion();

    QString nameText() const { return form().sharingStationName.value_or(QString()); }
    QString namePlaceholder() const;
    // Typed text as is; an emptied field stores "".
    Q_INVOKABLE void setName(const QString& text);
    // "system" for a stored "default".
    QString fontShown() const;
    Q_INVOKABLE void setFont(const QString& key);
    QString logoUrl() const { return form().sharingStationLogoUrl.value_or(QString()); }
    QString backgroundUrl() const { return form().sharingStationBackgroundUrl.value_or(QString()); }
    AssetUploadActions* logoActions() const { return m_logoActions; }
    AssetUploadActions* backgroundActions() const { return m_backgroundActions; }
    QString headerMode() const { return form().sharingStationHeaderMode; }
    static QVariantList headerModeOptions();
    Q_INVOKABLE void setHeaderMode(const QString& value);
    bool showsLogoSize() const { return headerMode() != QLatin1String("text"); }
    bool showsNameSize() const { return headerMode() != QLatin1String("logo"); }
    bool showsNameColor() const { return showsNameSize(); }
    double logoSize() const { return double(form().sharingStationLogoSize); }
    double nameSize() const { return double(form().sharingStationNameSize); }
    double dimPercent() const { return double(form().sharingStationDimPercent); }
    QString logoSizeText() const;
    QString nameSizeText() const;
    QString dimPercentText() const;
    // The slider's value truncated toward zero; one that is not finite or
    // does not fit writes nothing.
    Q_INVOKABLE void setLogoSize(double value);
    Q_INVOKABLE void setNameSize(double value);
    Q_INVOKABLE void setDimPercent(double value);
    static std::optional<qint64> truncatedSliderValue(double value);
    QString nameColor() const { return form().sharingStationNameColor; }
    Q_INVOKABLE void setNameColor(const QString& hex);
    QString mediaTypes() const { return form().sharingStationMediaTypes; }
    Q_INVOKABLE void setMediaTypes(const QString& text);
    QString captureMode() const { return form().sharingStationCaptureMode; }
    static QVariantList captureModeOptions();
    Q_INVOKABLE void setCaptureMode(const QString& value);

    // Station access.
    const std::optional<StationCodeInfo>& stationCode() const { return m_stationCode; }
    bool hasCode() const { return m_stationCode && m_stationCode->code.has_value(); }
    // The display text, else "No code yet".
    QString shownCode() const;
    QVariant qrImage() const;
    bool stationCodeBusy() const { return m_stationCodeBusy; }
    const std::optional<QString>& stationCodeError() const { return m_stationCodeError; }
    QString stationCodeErrorText() const { return m_stationCodeError.value_or(QString()); }
    static QString accessExplanation();
    static QString accessHint();
    // "Couldn't update the station code. Try again."
    static QString stationCodeFailureText();

    // The code card goes side by side when its left column, the flexible
    // space (at least 12) and the QR card fit the width inside its
    // 22-point margins (24 between items); else it stacks.
    Q_INVOKABLE static bool codeCardSideBySide(double cardWidth, double leftWidth, double qrWidth);

    // The code as last read or changed (what a read or a change stores).
    void setStationCode(const std::optional<StationCodeInfo>& code);

    // Reads the event's code (each time the access section appears).
    Q_INVOKABLE void requestStationCode() { loadStationCode(); }
    QCoro::Task<void> loadStationCode();
    // Creates (or replaces) the code, or turns it off; ignored while busy.
    Q_INVOKABLE void requestStationCodeChange(bool create) { changeStationCode(create); }
    QCoro::Task<void> changeStationCode(bool create);
    // Clears the clipboard and puts the code on it; nothing without a code.
    Q_INVOKABLE void copyStationCode() const;

Q_SIGNALS:
    void editorChanged();
    void macSectionChanged();
    void formChanged();
    void stationOpenChanged();
    void stationCodeChanged();
    void stationCodeBusyChanged();
    void stationCodeErrorChanged();

private:
    using Edit = std::function<void(SharingStationSettingsUpdate&)>;
    SharingStationSettingsForm* typedForm() const;
    void edit(const Edit& change);
    void followForm();
    AssetUploadActions* makeActions(std::optional<QString> SharingStationSettingsUpdate::*field);

    QPointer<EventSettingsViewModel> m_editor;
    QList<MacNavItem*> m_navItems;
    QString m_macSection = QStringLiteral("Sharing Station");
    bool m_stationOpen = false;
    BoothSettings* m_stationSettings = nullptr;
    AssetUploadActions* m_logoActions = nullptr;
    AssetUploadActions* m_backgroundActions = nullptr;

    std::optional<StationCodeInfo> m_stationCode;
    bool m_stationCodeBusy = false;
    std::optional<QString> m_stationCodeError;
    // Counts the changes whose answers were taken: a read that saw another
    // count when it was sent is older than that answer and is dropped.
    quint64 m_codeChangesApplied = 0;
};
