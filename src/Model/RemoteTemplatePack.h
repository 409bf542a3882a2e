#pragma once

#include "Model/RemoteTemplate.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A template pack as the pack list shows it. Only `id` is required.
// `templateCount` is the length of the JSON array under "templates", whatever
// its entries hold; the entries themselves are not kept.
struct RemoteTemplatePack {
    QString id;
    QString name = QStringLiteral("Untitled Pack");
    std::optional<QString> category;
    std::optional<QString> coverImageUrl;
    qint64 templateCount = 0;

    static RemoteTemplatePack fromJson(const QJsonObject& object);
    bool operator==(const RemoteTemplatePack&) const = default;
};

// The asset records of a pack's detail; every key is required unless optional.
// `orientation` is "portrait" or "landscape".
struct RemoteAttractVideoAsset {
    QString id;
    QString label;
    QString orientation;
    bool hasText = false;
    QString url;
    std::optional<QString> overlayText;
    std::optional<QString> overlayAnimation;

    static RemoteAttractVideoAsset fromJson(const QJsonObject& object);
    bool operator==(const RemoteAttractVideoAsset&) const = default;
};

struct RemoteStartImageAsset {
    QString id;
    QString orientation;
    QString url;

    static RemoteStartImageAsset fromJson(const QJsonObject& object);
    bool operator==(const RemoteStartImageAsset&) const = default;
};

struct RemoteCaptureButtonAsset {
    QString id;
    QString captureType;
    QString url;

    static RemoteCaptureButtonAsset fromJson(const QJsonObject& object);
    bool operator==(const RemoteCaptureButtonAsset&) const = default;
};

struct RemoteOverlayVideoAsset {
    QString id;
    QString orientation;
    QString url;

    static RemoteOverlayVideoAsset fromJson(const QJsonObject& object);
    bool operator==(const RemoteOverlayVideoAsset&) const = default;
};

// One pack with its content. Every key but `category` and `coverImageUrl` is
// required; the templates compare by their ids.
struct RemoteTemplatePackDetail {
    QString id;
    QString name;
    std::optional<QString> category;
    std::optional<QString> coverImageUrl;
    QList<RemoteAttractVideoAsset> attractScreenVideos;
    QList<RemoteStartImageAsset> startScreenImages;
    QList<RemoteCaptureButtonAsset> captureButtons;
    QList<RemoteOverlayVideoAsset> overlayVideos;
    QList<RemoteTemplate> templates;

    static RemoteTemplatePackDetail fromJson(const QJsonObject& object);
    bool operator==(const RemoteTemplatePackDetail&) const = default;
};
