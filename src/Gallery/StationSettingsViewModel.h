#pragma once

#include "Core/UploadBody.h"
#include "Model/SharingStationSettingsUpdate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class APIClient;
class AssetUploadActions;
class BoothSettings;
class TaskCancellation;
Q_MOC_INCLUDE("Model/BoothSettings.h")
Q_MOC_INCLUDE("UI/AssetUploadActions.h")

namespace QCoro {
template <typename T> class Task;
}

// How long the sheet waits after the last edit, and how long it says
// "Saved" (tests shorten them).
struct StationSettingsTiming {
    std::chrono::milliseconds autosaveDelay{700};
    std::chrono::milliseconds savedDisplay{1500};
};

// What the station settings sheet (StationSettingsView) shows and does: the
// station's look, edited on the station itself with its code as the token.
//
// appear() fills the form (the event's sharing-station body) from the live
// settings and makes it ready. Every change of the form then (re)starts the
// autosave: 0.7 s after the last edit it sends PATCH station/settings with
// the form, and on success copies the eleven look fields into the live
// settings (apply) and shows "Saved" for 1.5 s; a failure shows "Couldn't
// save changes. Check the internet connection." and keeps the edits. One
// save is on its way at a time: a newer one waits for it, then sends the
// latest values. Closing neither saves nor cancels: a save that is waiting
// or under way runs to its end and still writes the live settings.
//
// The body carries the event's own `sharingStationEnabled` as the live
// settings hold it, so saving the look never switches the station off.
//
// The logo and background rows upload through upload(): one raw POST of the
// file's bytes to station/upload-asset with the app's TLS trust, no retry.
//
// GUI thread only. The code is never logged or shown.
class StationSettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(BoothSettings* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY saveStateChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY saveStateChanged)
    Q_PROPERTY(QString saveStatus READ saveStatus NOTIFY saveStateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY saveStateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY saveStateChanged)
    // "station" or "printing".
    Q_PROPERTY(QString page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY pageChanged)
    Q_PROPERTY(QString stationTitle READ stationTitle NOTIFY titleChanged)

    // The station page's rows.
    Q_PROPERTY(QString nameText READ nameText NOTIFY formChanged)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY titleChanged)
    Q_PROPERTY(QString fontShown READ fontShown NOTIFY formChanged)
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY formChanged)
    Q_PROPERTY(QString backgroundUrl READ backgroundUrl NOTIFY formChanged)
    Q_PROPERTY(AssetUploadActions* logoActions READ logoActions CONSTANT)
    Q_PROPERTY(AssetUploadActions* backgroundActions READ backgroundActions CONSTANT)
    Q_PROPERTY(QString headerMode READ headerMode NOTIFY formChanged)
    Q_PROPERTY(QVariantList headerModeOptions READ headerModeOptions CONSTANT)
    Q_PROPERTY(bool showsLogoRows READ showsLogoRows NOTIFY formChanged)
    Q_PROPERTY(bool showsNameRows READ showsNameRows NOTIFY formChanged)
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

public:
    using Timing = StationSettingsTiming;

    explicit StationSettingsViewModel(QObject* parent = nullptr);
    // `client` null: APIClient::shared().
    StationSettingsViewModel(APIClient* client, Timing timing, QObject* parent = nullptr);
    ~StationSettingsViewModel() override;

    const QString& code() const { return m_code; }
    void setCode(const QString& code);
    BoothSettings* settings() const { return m_settings; }
    void setSettings(BoothSettings* settings);

    bool ready() const { return m_ready; }
    bool saving() const { return m_saving; }
    bool saved() const { return m_saved; }
    // "Saving…", "Saved" or empty.
    QString saveStatus() const;
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    const QString& page() const { return m_page; }
    void setPage(const QString& page);
    QString pageTitle() const;
    // The station's name when it has one (even empty), else the event's
    // title when not empty, else "Sharing Station".
    QString stationTitle() const;

    const SharingStationSettingsUpdate& form() const { return m_form; }
    // An edit: a changed form (re)starts the autosave.
    void setForm(const SharingStationSettingsUpdate& form);

    // Coming on screen and going off it.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    void scheduleSave();
    // Copies the eleven look fields of `body` into the live settings.
    void apply(const SharingStationSettingsUpdate& body);
    // Sends one file to station/upload-asset and gives the stored asset's
    // address. Throws the transport's failure as a server error carrying its
    // description, and "Couldn't upload that image (PNG or JPEG, under 25
    // MB)." for any answer that is not a 2xx JSON object with a text `url`.
    QCoro::Task<QString> upload(UploadBody data, QString mimeType, QString fileName);

    // Two columns (navigation beside the page) from 900 points on.
    Q_INVOKABLE static bool sideBySide(double width) { return width >= 900; }

    QString nameText() const { return m_form.sharingStationName.value_or(QString()); }
    QString namePlaceholder() const;
    Q_INVOKABLE void setName(const QString& text);
    QString fontShown() const;
    Q_INVOKABLE void setFont(const QString& key);
    QString logoUrl() const { return m_form.sharingStationLogoUrl.value_or(QString()); }
    QString backgroundUrl() const { return m_form.sharingStationBackgroundUrl.value_or(QString()); }
    AssetUploadActions* logoActions() const { return m_logoActions; }
    AssetUploadActions* backgroundActions() const { return m_backgroundActions; }
    const QString& headerMode() const { return m_form.sharingStationHeaderMode; }
    static QVariantList headerModeOptions();
    Q_INVOKABLE void setHeaderMode(const QString& value);
    bool showsLogoRows() const { return headerMode() != QLatin1String("text"); }
    bool showsNameRows() const { return headerMode() != QLatin1String("logo"); }
    double logoSize() const { return double(m_form.sharingStationLogoSize); }
    double nameSize() const { return double(m_form.sharingStationNameSize); }
    double dimPercent() const { return double(m_form.sharingStationDimPercent); }
    QString logoSizeText() const;
    QString nameSizeText() const;
    QString dimPercentText() const;
    // The slider's value truncated toward zero.
    Q_INVOKABLE void setLogoSize(double value);
    Q_INVOKABLE void setNameSize(double value);
    Q_INVOKABLE void setDimPercent(double value);
    const QString& nameColor() const { return m_form.sharingStationNameColor; }
    Q_INVOKABLE void setNameColor(const QString& hex);
    const QString& mediaTypes() const { return m_form.sharingStationMediaTypes; }
    Q_INVOKABLE void setMediaTypes(const QString& text);
    const QString& captureMode() const { return m_form.sharingStationCaptureMode; }
    static QVariantList captureModeOptions();
    Q_INVOKABLE void setCaptureMode(const QString& value);

    static QString saveFailedText();
    static QString uploadFailedText();

Q_SIGNALS:
    void codeChanged();
    void settingsChanged();
    void formChanged();
    void saveStateChanged();
    void pageChanged();
    void titleChanged();

private:
    struct SaveLane;
    static QCoro::Task<void> runSave(QPointer<StationSettingsViewModel> self, std::shared_ptr<SaveLane> lane,
                                     std::shared_ptr<TaskCancellation> stop, QPointer<APIClient> client,
                                     QPointer<BoothSettings> settings, QString code,
                                     SharingStationSettingsUpdate body, Timing timing);
    static void applyTo(BoothSettings& settings, const SharingStationSettingsUpdate& body);
    APIClient& client() const;
    void setSaveState(bool saving, bool saved, std::optional<QString> error);
    void edit(const std::function<void(SharingStationSettingsUpdate&)>& change);
    AssetUploadActions* makeActions(std::optional<QString> SharingStationSettingsUpdate::*field);

    QPointer<APIClient> m_client;
    Timing m_timing;
    QString m_code;
    QPointer<BoothSettings> m_settings;
    SharingStationSettingsUpdate m_form;
    bool m_ready = false;
    bool m_saving = false;
    bool m_saved = false;
    std::optional<QString> m_error;
    QString m_page = QStringLiteral("station");
    std::shared_ptr<SaveLane> m_lane;
    std::shared_ptr<TaskCancellation> m_autosave;
    AssetUploadActions* m_logoActions = nullptr;
    AssetUploadActions* m_backgroundActions = nullptr;
    bool m_lightPaletteSet = false;
};
