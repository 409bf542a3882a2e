#pragma once

#include <QString>

struct ViewFixture;

// The event overview, header card and analytics states for render-view and
// the QML load test. Nothing is sent: the events have no service id and the
// numbers, link and captures are set on the models.
namespace OverviewViewFixtures {

// The overview of a Mirror event with numbers, a link and six captures
// (their pictures at an address that refuses, so the tiles stay plain).
bool overview(ViewFixture& f);
// The header card alone, `width` wide: `boothType`, `past`, today's support
// phone (empty for none), `large` and `wide`.
bool heroCard(ViewFixture& f, const QString& boothType, bool past, const QString& phone, bool large, bool wide,
              int width);
// The analytics tab of a DSLR event: 0 online with numbers, 1 offline with
// the banner, 2 failed (the error line).
bool analytics(ViewFixture& f, int state);

}  // namespace OverviewViewFixtures
