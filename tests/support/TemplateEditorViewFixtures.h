#pragma once

#include "Model/RemoteTemplate.h"

struct ViewFixture;
class TemplateEditorViewModel;

// The template editor screen on a filled editing model with no service: the
// model is made loaded (or loading, or failed) by hand and handed to the view
// through a TemplateEditorViewState, which loads nothing.
namespace TemplateEditorViewFixtures {

enum class State { loading, failed, normal, gifPortrait, overlayFrame };

// A 1200 × 1800 template with one element of every kind (texts in the
// registered brand face, a rounded and a circle slot, an image, a QR code,
// a shape), the image served by the fixture's own loopback peer when given.
RemoteTemplate sampleTemplate(const QString& imageUrl);

// "viewState": the state (owning its model), kept as the fixture's screen model.
void make(ViewFixture& f, State state);
// The print template of make(normal) with `selectedId` selected (empty:
// nothing, so the canvas inspector shows).
void makeSelecting(ViewFixture& f, const QString& selectedId);
// The GIF portrait variant on a 1920 × 1080 canvas with a background video,
// used by the event "Gala" at rect1080p: the output check shows a mismatch.
void makeGifMismatch(ViewFixture& f);
// The model of a fixture made by make().
TemplateEditorViewModel* model(const ViewFixture& f);

}  // namespace TemplateEditorViewFixtures
