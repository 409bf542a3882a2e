#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What one library picker sheet picks: an overlay frame, a photo layout or
// an attract screen.
namespace LibraryPickerKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(LibraryPickerKind)
enum class LibraryPickerKind { overlay, layout, attract };
Q_ENUM_NS(LibraryPickerKind)
}  // namespace LibraryPickerKinds
using LibraryPickerKind = LibraryPickerKinds::LibraryPickerKind;
