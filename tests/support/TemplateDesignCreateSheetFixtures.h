#pragma once

#include <QString>

struct ViewFixture;

// The new-design sheet open on a model without a store (so a creation fails
// at once with the sentence), put on one screen.
namespace TemplateDesignCreateSheetFixtures {

enum class State { root, aspectPortrait, layout2x6, layout4x6, overlayGif, error };

// "model": the sheet's model, kept as the fixture's screen model.
void make(ViewFixture& f, State state);

}  // namespace TemplateDesignCreateSheetFixtures
