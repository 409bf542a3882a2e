#pragma once

#include <QSizeF>
#include <QString>

#include <exception>

// The rules the content hub's screens share: how a failure reads, which
// blanks a name loses, the delete alert's title, which addresses load.
namespace ContentScreenRules {

// The sentence of a failed store call: an APIError's description, a fixed
// sentence for anything else.
QString describe(std::exception_ptr failure);

// `text` without spaces and tabs at either end; line breaks stay.
QString trimmedBlanks(const QString& text);

// 'Delete "name"?'
QString deleteTitle(const QString& name);

// Whether an address from the service may be loaded: a valid URL whose
// scheme is http or https. "" and file: or other schemes read nothing.
bool isLoadableImageUrl(const QString& url);

// Each word's first letter upper case, its other letters lower case; words
// are split by spaces, tabs and line breaks only ("square_1x1" →
// "Square_1x1", "PORTRAIT" → "Portrait").
QString capitalizedWords(const QString& text);

// A file's last path component without its last extension ("a.b.cube" →
// "a.b", "Warm Film.cube" → "Warm Film").
QString nameWithoutExtension(const QString& path);

}  // namespace ContentScreenRules
