#pragma once

#include "Model/RemoteFilter.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ColorCube;

// Turns a colour filter record into pixels: one of sixteen built-in looks
// named by its key, or a ".cube" table the caller fetched (through
// RemoteLUTCache) from the record's cubeUrl.
//
// All operations are stateless and may run on any thread at once. They work
// in linear light (see ColorCube) and give images of the input's point size;
// nothing is logged. A failure gives back the input unchanged.
class ColorFilterProcessor {
public:
    ColorFilterProcessor() = delete;

    // The record's look: the cube when `cubeData` is given and parses, else
    // the built-in key when present, else the image unfiltered.
    static QImage apply(const RemoteFilter& preset, const QImage& image,
                        const std::optional<QByteArray>& cubeData = std::nullopt);

    // The same with the cube already parsed (`parsedCube`): the table when
    // given, else the built-in key when present, else the image unfiltered.
    static QImage apply(const RemoteFilter& preset, const QImage& image, const ColorCube* table);

    // A ".cube" text parsed once, to be applied any number of times on any
    // thread; null when it does not parse.
    static std::shared_ptr<const ColorCube> parsedCube(const QByteArray& cubeText);

    // One built-in look; any key not among `builtinKeys()` (compared exactly)
    // gives the input itself.
    static QImage applyBuiltin(const QString& key, const QImage& image);

    // The ".cube" text applied, or nothing when it does not parse.
    static std::optional<QImage> applyCube(const QByteArray& cubeText, const QImage& image);

    // The image shrunk so that its longer side is `maxDimension` pixels (one
    // point per pixel); the input itself when that would not make it smaller.
    static QImage downscaled(const QImage& image, double maxDimension);

    // The sixteen keys of the built-in looks.
    static QStringList builtinKeys();
};
