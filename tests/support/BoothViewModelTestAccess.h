/*
 * Gives tests and view fixtures static functions that reach into BoothViewModel's private fields
 * and methods. It holds no state; each call acts on the model passed in, and it compiles only
 * while BoothViewModel grants this struct access.
 */
#pragma once

// The session model's fields that only later steps of a session write, and
// its private work, reached the way those steps would (tests and the view
// fixtures of render-view).

#include "Booth/BoothViewModel.h"

// Most setters assign the member directly and so bypass whatever a setter of the model would do
// besides storing the value.
struct BoothViewModelTestAccess {
    static void setCapturedShots(BoothViewModel& model, QList<QImage> shots) { model.m_capturedShots = std::move(shots); }
    static void setOriginalVideoURL(BoothViewModel& model, QUrl url) { model.m_originalVideoURL = std::move(url); }
    static void setAiGeneratedImage(BoothViewModel& model, QImage image) { model.m_aiGeneratedImage = std::move(image); }
    static void setCapturedIsBoomerang(BoothViewModel& model, bool on) { model.m_capturedIsBoomerang = on; }
    static void setChosenBackgroundImage(BoothViewModel& model, QImage image) {
        model.m_chosenBackgroundImage = std::move(image);
    }
    static void setPendingSkipBackgroundPicker(BoothViewModel& model, bool on) {
        model.m_pendingSkipBackgroundPicker = on;
    }
    // Goes through the model's own method, unlike the plain assignments above.
    static void setActiveCaptureMode(BoothViewModel& model, CaptureMode mode) { model.setActiveCaptureMode(mode); }
    static void beginProcessingIndicator(BoothViewModel& model) { model.beginProcessingIndicator(); }
    static void clearProcessingToken(BoothViewModel& model) { model.m_processingToken.reset(); }
    // The timers stay the model's property: callers may inspect or drive them but must not delete
    // them.
    static QTimer* countdownTimer(BoothViewModel& model) { return model.m_countdownTimer; }
    static QTimer* recordingTimer(BoothViewModel& model) { return model.m_recordingTimer; }
    static void applyVideoOverlay(BoothViewModel& model, const QString& kind, std::optional<QString> frameId,
                                  std::optional<QString> png, const QUrl& clip, std::function<void(QUrl)> completion) {
        model.applyVideoOverlay(kind, std::move(frameId), std::move(png), clip, std::move(completion));
    }
};
