#pragma once

#include <QString>

// Each test process runs in a fresh, private HOME with its own XDG folders
// and keychain service, offscreen, so a test never touches the user's files
// or secrets, nor another test process's.
namespace TestEnvironment {

// Points HOME and the XDG folders at a fresh temporary folder (before the
// application object exists), and the keychain at a service of this
// process's own; tearDown() removes the folder.
void makePrivateHome();
void installWarningRecorder();
void tearDown();

// The private home folder of this test process.
QString home();

// Path of a file under tests/fixtures.
QString fixturePath(const QString& name);
QByteArray readFixture(const QString& name);

// Warnings from QML (and Qt's own) recorded since the last call; a test that
// expects none checks this is empty.
QStringList takeWarnings();

// True when the session's secret store takes and gives back an item
// (scripts/test runs one); tests that need the device token skip otherwise.
bool hasSecretStore();

}  // namespace TestEnvironment
