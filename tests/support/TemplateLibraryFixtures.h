#pragma once

struct ViewFixture;

// The template library browser, a template pack's screen and the use-pack
// sheet on models without a service, their state set by hand.
namespace TemplateLibraryFixtures {

enum class Library { menu, preview };
enum class Pack { photos, attract, start, overlays };
enum class Sheet { events, noEvents, error };

bool library(ViewFixture& f, Library state);
bool pack(ViewFixture& f, Pack tab);
bool sheet(ViewFixture& f, Sheet state);

}  // namespace TemplateLibraryFixtures
