#pragma once

#include <QImage>
#include <QSize>
#include <QStringList>

#include <optional>

// The person segmentation network behind AI background removal.
//
// The network is an ONNX file, "BiRefNetLite.onnx", run with OpenCV's dnn
// module. No model ships with the application: the operator places one in
// AppPaths::vorquillaneSupport()/models, or an installation puts one in
// <prefix>/share/vorquillane/models; the first folder that holds the file
// wins. Its input "image" is 1×3×1024×1024 floats (red, green and blue
// planes, top row first, ImageNet-normalised: (v ÷ 255 − mean) ÷ deviation
// with means 0.485, 0.456, 0.406 and deviations 0.229, 0.224, 0.225); its
// output "mask_logits" holds at least 1024×1024 logits, top row first, high
// for the subject.
//
// The model is looked up and loaded once per process, under a lock, whoever
// asks first; a missing file (silently) or a load error (logged "DEBUG:
// BiRefNet model failed to load: …") is final for the process. Predictions
// take turns on the one network (it is not safe to share between threads);
// every failed prediction logs "DEBUG: BiRefNet prediction failed". Safe from
// any thread.
class BiRefNetSegmenter {
public:
    BiRefNetSegmenter() = delete;

    static constexpr int side = 1024;
    static inline const QString modelFileName = QStringLiteral("BiRefNetLite.onnx");

    // Loads the model if needed and, the first time, runs one warm-up
    // prediction on a zero input (its outcome is ignored). True when a model
    // is available. Warms up the platform's person segmentation too (the
    // fallback when this model gives no mask).
    static bool preload();

    // The photo's subject mask scaled to `extent` (usually the photo's pixel
    // size): an 8-bit grey image, 255 for subject, 0 for background; nothing
    // when there is no model or the prediction fails.
    static std::optional<QImage> mask(const QImage& photo, QSize extent);

    // The folders searched, in order.
    static QStringList modelFolders();

    // For tests: forget the model and search `folders` instead; and the
    // number of lookups, loads and warm-up predictions since.
    static void resetForTesting(const QStringList& folders);
    static int lookupCount();
    static int loadCount();
    static int warmUpCount();
};
