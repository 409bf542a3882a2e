#pragma once

#include <QString>

// Service ids placed inside request paths ("device/events/<id>/media").
//
// An id is percent-encoded as exactly one path segment: everything but the
// unreserved characters (letters, digits, "-", ".", "_", "~") is escaped, so
// "/", "?", "#" and "%" can never split the path or start a query. The same
// encoded path names the saved copy of an answer, so requests and saved-answer
// keys agree.
//
// The ids "." and ".." cannot be carried safely (URL handling turns them back
// into dot segments); APIClient refuses every path holding such a segment.
namespace PathSegment {

QString encode(const QString& id);
// The id that `encode` produced the segment from (percent-decoding).
QString decode(const QString& segment);
// True when the segment is empty, "." or "..".
bool isUnsafe(const QString& segment);

}  // namespace PathSegment
