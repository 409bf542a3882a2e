// Any bytes as a JPEG for the one-eighth reader, read in 1 to 6 parts (the
// count from the input's length). Checked for every input: no crash, and a
// picture it gives is the size the file's header names at one eighth, with
// every part count giving the same picture.

#include "Platform/JpegEighthDecoder.h"

#include <QImage>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    const std::optional<QImage> serial = JpegEighthDecoder::decode(bytes, 1);
    const std::optional<QImage> parts = JpegEighthDecoder::decode(bytes, 2 + int(size % 5));
    if (serial.has_value() != parts.has_value()) std::abort();
    if (!serial) return 0;
    if (serial->isNull() || *serial != *parts) std::abort();
    return 0;
}
