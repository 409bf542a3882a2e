#pragma once

struct ViewFixture;

// The device's own screens for render-view and the QML load test: the camera
// test on the demo camera (running), its tiles and panels, its result sheet
// with a clip made by GStreamer, and the audio and language sheets.
namespace DeviceViewFixtures {

enum class CameraTestState { defaults, tilesSet, exposurePanel, whiteBalancePanel, resultClip };

bool cameraTest(ViewFixture& f, CameraTestState state);
bool audioSettings(ViewFixture& f);
// The language sheet with `languageCode` stored.
bool languageSettings(ViewFixture& f, const char* languageCode);

}  // namespace DeviceViewFixtures
