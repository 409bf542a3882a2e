#pragma once

// Small fixtures several test files share: the service's full event
// document, JSON text read in place, and the demo service's cover picture.

#include "Core/Json.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QFile>
#include <QJsonObject>
#include <QSet>
#include <QString>

namespace Fixtures {

// tests/fixtures/event-document.json, read once.
inline QJsonObject eventDocument() {
    static const QJsonObject document =
        Json::parseObject(TestEnvironment::readFixture(QStringLiteral("event-document.json")));
    return document;
}

inline QJsonObject parseJson(const char* text) { return Json::parseObject(QByteArray(text)); }

inline QSet<QString> keysOf(const QJsonObject& object) {
    const QStringList keys = object.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

// A PNG of one colour.
inline QByteArray pngBytes(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A small PNG (320 × 200) of the stand-in service's resources, the cover it showed before its photographs.
inline QByteArray demoCoverPng() {
    QFile file(QStringLiteral(VQ_SOURCE_DIR "/services/booth-service/resources/demo-cover.png"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace Fixtures
