#pragma once

// What a test tells the simulated camera to do wrong: a JSON document read
// at start (--script FILE).
//
//   {
//     "faults": [
//       {"op": "0x9128", "call": 1, "count": 20, "answer": "0x2019"},
//       {"op": "0x1009", "call": 2, "short": 4096},
//       {"op": "0x9153", "call": 5, "count": 0, "delayMs": 300},
//       {"op": "0x9116", "call": 40, "drop": true}
//     ],
//     "captureNames": ["IMG_0001.JPG", "../x.JPG"],
//     "stillSize": [6000, 4000],
//     "liveView": "jpeg" | "empty" | "garbage" | "huge" | "raw",
//     "rawLayout": "yuyv" | "uyvy" | "yvyu" | "vyuy" | "rgb565" | "yuv422pUV" | "yuv422pVU",
//     "rawPlusJpeg": true,
//     "extraFileBytes": 25165824,
//     "cardFreeBytes": [1000000, 64000000000]
//   }
//
// A fault names an operation code ("op", hexadecimal text or a number) and
// the calls it applies to: from the `call`-th call of that operation (1 =
// the first), `count` calls in a row (default 1; 0 = every call from there
// on). What it does, in this order:
//   - "delayMs": waits before answering;
//   - "drop": closes both connections instead of answering (a camera that
//     went away);
//   - "short": sends the data phase's Start Data announcing the full length,
//     then only this many bytes of it, then closes the connections (a camera
//     that went away during a download);
//   - "answer": answers with this response code and no data instead of the
//     operation's own answer;
//   - "zeroSize": an ObjectInfo answer reports a size of 0 (a file the camera
//     is still writing);
//   - "maxPiece": the data phase is cut to this many bytes (a camera that
//     hands out shorter pieces than asked for).
// The first fault that matches a call is the one used.
//
// "captureNames" gives the file names of the next captures in order (then
// the usual "IMG_nnnn.JPG"); "stillSize" the pixel size of captured stills;
// "liveView" what viewfinder requests return (the default "jpeg"; "empty" no
// bytes, "garbage" bytes that are no image, "huge" 17 MiB, "raw" an
// uncompressed 720 × 480 frame in a type-9 record, laid out as "rawLayout"
// says: a flat grey of 200 for the YUV layouts, pure red for RGB565);
// "rawPlusJpeg" makes every capture write a raw file (format 0xB108, ".CR3")
// right before its JPEG; "extraFileBytes" puts one more file of that many
// bytes on the card at start ("DATA0001.BIN", after the picture); "cardFreeBytes"
// one card per entry with that much free space (default one card, 32 GB).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct Fault {
    uint16_t op = 0;
    int call = 1;
    int count = 1;  // 0: every call from `call` on
    int delayMs = 0;
    bool drop = false;
    std::optional<int> shortBytes;
    std::optional<uint16_t> answer;
    bool zeroSize = false;
    std::optional<int> maxPiece;

    bool covers(int callNumber) const { return callNumber >= call && (count == 0 || callNumber < call + count); }
};

enum class LiveViewKind { jpeg, empty, garbage, huge, raw };

struct FaultScript {
    QList<Fault> faults;
    QStringList captureNames;
    QSize stillSize{1200, 800};
    LiveViewKind liveView = LiveViewKind::jpeg;
    QString rawLayout = QStringLiteral("yuyv");
    bool rawPlusJpeg = false;
    qint64 extraFileBytes = 0;
    QList<uint64_t> cardFreeBytes{32000000000ull};

    // Reads the document; on failure gives nothing and sets `error`.
    static std::optional<FaultScript> fromJson(const QByteArray& json, QString& error);

    // The fault for the `callNumber`-th call (1-based) of `op`, if any.
    const Fault* faultFor(uint16_t op, int callNumber) const;
};
