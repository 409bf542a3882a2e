#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One element of a print or overlay template. Only the members the booth's
// settings read so far are kept; the compositor completes the record.
struct RemoteTemplateElement {
    QString kind;
    std::optional<QString> fontFamily;

    static RemoteTemplateElement fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteTemplateElement&) const = default;
};

// A print or overlay template as the service sends it. Every member but `id`
// may be missing and then takes the default below.
struct RemoteTemplate {
    QString id;
    QString name = QStringLiteral("Untitled");
    QList<RemoteTemplateElement> elements;
    bool backgroundRemovalEnabled = false;
    QString backgroundRemovalMode = QStringLiteral("ai");
    bool glamEnabled = false;
    qint64 glamIntensity = 50;
    bool glamAutoTone = true;
    bool glamBwOnly = false;

    static RemoteTemplate fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const RemoteTemplate&) const = default;
};
