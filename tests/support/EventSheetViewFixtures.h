#pragma once

struct ViewFixture;

// The event sheets for render-view and the QML load test: a store (no token,
// so nothing syncs) holding a few events, one of them a booking that needs
// its booth type, another made on the device alone.
namespace EventSheetViewFixtures {

enum class Sheet { createModal, createPage, createCopyList, createWarning, editInfo, chooseBoothType };

// "store", plus "asPage" (create) or "eventId" (edit, choice).
void make(ViewFixture& f, Sheet sheet);

}  // namespace EventSheetViewFixtures
