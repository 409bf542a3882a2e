#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// The platform's own person segmentation, asked for a subject mask when the
// booth's segmentation model gives none.
//
// Linux has no such service, so this stand-in runs a small person
// segmentation network with OpenCV's dnn module: "person-segmentation.onnx"
// (MediaPipe's selfie segmentation model, which scripts/setup fetches,
// converts and installs to <prefix>/share/vorquillane/models; a copy in
// AppPaths::vorquillaneSupport()/models goes first). Its input "input" is
// 1×3×256×256 floats (red, green and blue planes in 0…1, the photo stretched
// to the square); its output "mask" is 256×256 person probabilities, scaled
// up to the photo.
//
// The network is looked up and loaded once per process, under a lock; a
// missing file or a load error is logged once and is final for the process,
// and so is a network that fails to run. Predictions take turns on the one
// network. Safe from any thread.
class PersonSegmentation {
public:
    PersonSegmentation() = delete;

    static constexpr int side = 256;
    static inline const QString modelFileName = QStringLiteral("person-segmentation.onnx");

    // A grey mask of the photo's size (255 = subject), or nothing.
    static std::optional<QImage> personMask(const QImage& photo);

    // Loads the network if needed and, the first time, runs one warm-up
    // prediction. True when the network is available.
    static bool preload();

    // The folders searched, in order.
    static QStringList modelFolders();

    // For tests: forget the network and search `folders` instead (the usual
    // folders again when empty); and the number of loads and warm-up
    // predictions since.
    static void resetForTesting(const QStringList& folders);
    static int loadCount();
    static int warmUpCount();
};
