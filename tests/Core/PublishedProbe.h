#pragma once

#include "Core/Published.h"

#include <QObject>
#include <QStringList>

// A small store declared only through the published-field macros.
class PublishedProbe : public QObject {
    Q_OBJECT
    VQ_PUBLISHED(QString, title, setTitle, QStringLiteral("Your Title Here"))
    VQ_PUBLISHED(int, count, setCount, 3)
    VQ_PUBLISHED(QStringList, names, setNames)
    VQ_PUBLISHED_CUSTOM(QString, eventName, setEventName)
public:
    using QObject::QObject;
    QString mirror;
};
