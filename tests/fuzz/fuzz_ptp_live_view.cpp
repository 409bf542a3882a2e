// Any bytes as the data of a GetViewFinderData answer. Input: one byte that
// picks the raw layout (low 3 bits, modulo 7) and whether the rest is also
// wrapped as a full-size type-9 record (bit 3), then the bytes.
//
// Checked for every input: the walk ends, and a picture it gives is either
// the 720 × 480 raw frame or a decoded JPEG of a sane size.

#include "Booth/PTPLiveViewFrame.h"

#include <QByteArray>
#include <QDir>

#include <cstdint>
#include <cstdlib>

// The dump's debug line goes nowhere here; it must still be formed.
namespace DebugLog {
void log(const QString& message) {
    if (message.isEmpty()) std::abort();
}
}  // namespace DebugLog

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The one-time dump lands in a throwaway Documents folder.
    const QByteArray home = QDir::tempPath().toUtf8() + "/fuzz-ptp-live-view-home";
    QDir().mkpath(QString::fromUtf8(home));
    setenv("HOME", home.constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").constData(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const RawFramePixelFormat format = RawFramePixelFormat((data[0] & 7) % 7);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    std::optional<QImage> image = PTPLiveViewFrame::extractLiveViewImage(bytes, format);
    if (image && image->isNull()) std::abort();

    if ((data[0] & 8) && !bytes.isEmpty()) {
        // A type-9 record of exactly the raw size whose pixels are the input.
        static QByteArray record;
        record.resize(8 + PTPLiveViewFrame::rawPayloadBytes);
        const quint32 length = quint32(record.size());
        for (int i = 0; i < 4; ++i) record[i] = char((length >> (8 * i)) & 0xFF);
        record[4] = 9;
        record[5] = record[6] = record[7] = 0;
        for (qsizetype i = 8; i < record.size(); ++i) record[i] = bytes[(i - 8) % bytes.size()];
        image = PTPLiveViewFrame::extractLiveViewImage(record, format);
        if (!image || image->size() != QSize(PTPLiveViewFrame::rawWidth, PTPLiveViewFrame::rawHeight)) std::abort();
    }
    return 0;
}
