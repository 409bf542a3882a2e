#pragma once

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>

// A HEIC still of one colour made by heif-enc (Debian's libheif-examples)
// from a PNG; empty when the encoder is missing or fails.
inline QByteArray heicStill(QSize size = QSize(64, 64), QColor colour = Qt::darkGreen) {
    QTemporaryDir dir;
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(dir.filePath(QStringLiteral("in.png")))) return {};
    QProcess encoder;
    encoder.start(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("90"), dir.filePath(QStringLiteral("in.png")),
                                               QStringLiteral("-o"), dir.filePath(QStringLiteral("out.heic"))});
    if (!encoder.waitForFinished(30000) || encoder.exitStatus() != QProcess::NormalExit || encoder.exitCode() != 0) return {};
    QFile file(dir.filePath(QStringLiteral("out.heic")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
