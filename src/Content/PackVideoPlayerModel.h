#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts of a pack's video player.
class PackVideoPlayerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // "0:03 / 1:05" (minutes and seconds; hours when there are any,
    // "1:02:03"); a negative or unknown duration reads "0:00".
    Q_INVOKABLE static QString timeText(qint64 positionMs, qint64 durationMs);
    static QString clock(qint64 ms);
};
