#pragma once

// The person segmentation model behind AI background removal.
//
// For now it only knows whether its model is loaded; the model itself and the
// segmentation arrive with background removal.
class BiRefNetSegmenter {
public:
    // Loads the model if it is not loaded yet; true when it is ready. Safe
    // from any thread; callers may ignore the result.
    static bool preload();
};
