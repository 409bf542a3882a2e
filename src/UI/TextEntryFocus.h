#pragma once

class QObject;

// Whether the item with the keyboard focus takes typed text: a TextInput or
// a TextEdit, or a control built on one (TextField, TextArea). A screen's
// own key shortcuts leave the keys to such an item. Null is no text entry.
bool isTextEntry(const QObject* focusItem);
