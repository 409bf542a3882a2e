// Registers the HEIF reader (HeifImageFormat.cpp) with Qt's image reader as
// the program starts. Built as an object of its own that every target
// linking the core library links in whole: an object inside the static
// library would be left out, as nothing refers to it.

#include <QtPlugin>

Q_IMPORT_PLUGIN(HeifImagePlugin)
