#pragma once

#include "Model/RemoteButtonPosition.h"
#include "Model/RemoteCaptureButtonCustomization.h"
#include "Model/RemoteVaClip.h"
#include "Model/SettingsBodyFields.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

struct RemoteEvent;

// The body of the interface settings tab's save, sent as the PATCH of the
// event: the start screen and its buttons, attract and standby screens,
// automatic opening, disclaimer, digital host, virtual booth page, hands-free
// mode, settings passcode and screen orientation.
//
// Encoding writes every text, flag, number, map and list, and leaves an
// absent optional text out, since the service merges a PATCH key by key and
// a key left out keeps its value. An optional text the operator cleared is
// named in `clearedKeys` and goes as null while it stays absent, so the
// service drops it too; a body filled from the event document starts with
// none cleared.
struct InterfaceSettingsUpdate {
    QString startTitle;
    QString startSubtitle;
    QString titleColorHex = QStringLiteral("#FFFFFF");
    QString subtitleColorHex = QStringLiteral("#FFFFFF");
    bool startMessageHidden = false;
    QString backgroundStartColorHex = QStringLiteral("#238BFC");
    QString startScreenBackgroundMode = QStringLiteral("color");
    std::optional<QString> startScreenImageUrl;
    QString startScreenImageFit = QStringLiteral("cover");
    QString galleryButtonMode = QStringLiteral("none");
    QString startScreenButtonsPosition = QStringLiteral("bottom");
    bool startScreenButtonsGlass = true;
    qint64 startScreenButtonIconScale = 100;
    bool startScreenButtonsCustomLayout = false;
    QMap<QString, RemoteButtonPosition> startScreenButtonPositions;
    std::optional<QString> eventAutoStartBackgroundUrl;
    bool standbyScreenMessageHidden = false;
    QString startTitleFontFamily = QStringLiteral("system");
    QString startTitleFontSize = QStringLiteral("auto");
    QString primaryColorHex = QStringLiteral("#238BFC");
    QString buttonIconColorHex = QStringLiteral("#FFFFFF");
    QString captureButtonLabelColorHex = QStringLiteral("#FFFFFF");
    QString captureButtonFontFamily = QStringLiteral("system");
    QMap<QString, RemoteCaptureButtonCustomization> captureButtonCustomizations;
    bool customizeButtonsEnabled = false;
    std::optional<QString> attractScreenId;
    qint64 attractScreenDelaySeconds = 30;
    bool attractScreenCloseOnFace = true;
    QString attractScreenShowOn = QStringLiteral("all");
    qint64 idleTimeoutSeconds = 40;
    bool virtualAttendantEnabled = false;
    std::optional<QString> vaStartScreenUrl;
    QList<RemoteVaClip> vaBeforeCountdownClips;
    bool vaBeforeCountdownRandomize = false;
    QList<RemoteVaClip> vaProcessingClips;
    bool vaProcessingRandomize = false;
    QList<RemoteVaClip> vaAfterCaptureClips;
    bool vaAfterCaptureRandomize = false;
    bool standbyScreenEnabled = false;
    std::optional<QString> standbyScreenMessage;
    std::optional<QString> standbyScreenMediaUrl;
    bool eventAutoStartEnabled = false;
    qint64 eventAutoStartDurationMinutes = 180;
    std::optional<QString> eventDate;
    bool disclaimerEnabled = false;
    QString disclaimerTitle = QStringLiteral("Terms of Use");
    std::optional<QString> disclaimerBody;
    std::optional<QString> virtualStartButtonImageUrl;
    QString virtualHeaderBackgroundColorHex = QStringLiteral("#FFFFFF");
    QString virtualHeaderTitleColorHex = QStringLiteral("#0A0A0B");
    QString virtualHeaderSubtitleColorHex = QStringLiteral("#5B5C5D");
    std::optional<QString> virtualHeaderLogoUrl;
    QString virtualHeroBackgroundHex = QStringLiteral("#000000");
    QString virtualHeroTitleColorHex = QStringLiteral("#FFFFFF");
    QString virtualHeroSubtitleColorHex = QStringLiteral("#D9D9D9");
    QString virtualHeroFontFamily = QStringLiteral("default");
    qint64 virtualHeroTitleSize = 0;
    QString virtualHeroSubtitleFontFamily = QStringLiteral("default");
    bool virtualFullScreenEnabled = false;
    std::optional<QString> virtualFullScreenUrl;
    bool handsFreeModeEnabled = false;
    QString settingsPasscode;
    QString screenOrientation = QStringLiteral("portrait");
    // Optional fields cleared by an edit since the body was filled.
    QSet<QString> clearedKeys;

    // The defaults above; they stand in until the event document loads.
    InterfaceSettingsUpdate() = default;
    // The event's current interface settings. The attract screen travels by
    // its id; the virtual-booth hero values absent from the document take the
    // defaults above. Never fails.
    explicit InterfaceSettingsUpdate(const RemoteEvent& remote);

    // Start-screen button positions that are not finite are left out (they
    // could only travel as null).
    QJsonObject toJson() const;
    // The same body as the compact JSON text a save sends, written straight
    // from the members (the bytes QJsonDocument writes for toJson()).
    QByteArray toJsonBytes() const;
    bool operator==(const InterfaceSettingsUpdate&) const = default;

    static const SettingsBodyFields<InterfaceSettingsUpdate>& fields();
};
