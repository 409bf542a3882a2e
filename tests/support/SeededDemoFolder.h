#pragma once

#include <QString>

// The stand-in service's data folder with the demo account seeded, made once
// for each build of the service and copied into a demo service's fresh data
// folder. Seeding draws and encodes the demo pictures, about a second of work
// per service; a service started on a seeded copy only adopts its own origin,
// sets the demo password and pairing code and refreshes the demo events, as
// on a restart. The seeded folder lives in the build's test cache, named
// after the service binary's size and time, and is made by whichever test
// process first needs it.
namespace SeededDemoFolder {

// Copies the seeded folder's files into `folder`, an empty data folder.
// False when the seeded folder could not be made or copied: the service then
// seeds the folder itself.
bool copyInto(const QString& folder);

}  // namespace SeededDemoFolder
