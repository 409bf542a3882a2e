#pragma once

#include <QImage>
#include <QJsonObject>
#include <QSize>
#include <QString>

#include <memory>

class BoothSettings;
class BoothViewModel;
class CameraController;
class ScriptedDSLRCamera;

// A launched event's session for the views that take a session controller,
// built from a JSON description (render-view props, tests/fixtures/qml-views.json):
//
//   {"settings": {"boothType": "DSLR", "gifOutputSize": "square720p"},
//    "mode": "gif", "stage": "countdown", "gestureHintShown": true,
//    "dslrReady": true, "dslrFrame": [1920, 1280], "shot": [1200, 1800]}
//
// "settings" writes live settings by property name (texts, optional texts,
// numbers, flags); "templates" is a list of template documents that become
// the event's templates.
// "mode" starts a session in that capture mode as a guest would (raw value:
// "photo", "gif", …); "stage" then goes on to that stage ("countdown" through
// the ready stage's confirmation, any other by name). "dslrFrame" publishes a
// test picture of that pixel size from the scripted DSLR, "shot" shows one as
// the shot just taken. "capture" {"kind": "photo" | "gif", "size": [w, h]}
// makes a test picture the session's capture; "stickers" then places those
// sticker ids (in the addStickers stage). Settings holding survey fields,
// sharing-survey questions or the sticker set take their JSON documents.
// The webcam is the demo camera (not started).
class BoothSessionFixture {
public:
    BoothSessionFixture();
    ~BoothSessionFixture();

    // Applies `description`; false with `error` set on a key it cannot apply.
    bool apply(const QJsonObject& description, QString* error);

    BoothSettings& settings() { return *m_settings; }
    CameraController& camera() { return *m_camera; }
    ScriptedDSLRCamera& dslr() { return *m_dslr; }
    BoothViewModel& viewModel() { return *m_viewModel; }

    // A picture whose framing shows: a grid over a colour sweep, a circle
    // touching the shorter sides, the centre marked.
    static QImage testPicture(QSize size, QColor tint);

private:
    std::unique_ptr<BoothSettings> m_settings;
    std::unique_ptr<CameraController> m_camera;
    std::unique_ptr<ScriptedDSLRCamera> m_dslr;
    std::unique_ptr<BoothViewModel> m_viewModel;
};
