#pragma once

struct ViewFixture;

// The templates manager on a model without a store, its lists set by hand.
namespace TemplatesManagerFixtures {

enum class State { listed, empty, error, deleting };

// "model": the manager's model, kept as the fixture's screen model.
bool make(ViewFixture& f, State state);
// One card on its own: a 1200 × 1800 strip of three photos.
bool card(ViewFixture& f);

}  // namespace TemplatesManagerFixtures
