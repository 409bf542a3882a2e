#pragma once

struct ViewFixture;

// One event drawn as a pad card or a row, for render-view and the QML load
// test. Covers are served over loopback HTTP by the fixture's clip server.
namespace EventCardViewFixtures {

enum class Card { cover, none, choose, dimmed };

bool padCard(ViewFixture& f, Card card);
// A row of the booth type given ("iPad", "DSLR", "360", "Mirror", "Virtual").
bool row(ViewFixture& f, const char* boothType);

}  // namespace EventCardViewFixtures
