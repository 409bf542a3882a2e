import QtQuick
import Vorquillane

// Two groups of rows side by side, or the right one under the left one when
// the width is under 600: AdaptiveColumns with 18 between the columns and
// 22 between them stacked. Each column stacks its rows (`leftRows`, `rightRows`)
// from the top with no spacing, at the full width it is given, inside a
// ZIndexOnDropdownOpen, so a list opened in one column draws over the other.
//
//   SettingsColumns {
//       leftRows: [ SettingsTextFieldRow { … }, SettingsToggleRow { … } ]
//       rightRows: [ SettingsPickerRow { … } ]
//   }
AdaptiveColumns {
    id: columns
    property alias leftRows: leftColumn.data
    property alias rightRows: rightColumn.data

    width: parent ? parent.width : implicitWidth
    minWidth: 600
    spacing: 18
    stackedSpacing: 22

    ZIndexOnDropdownOpen {
        id: leftWrapper
        objectName: "leftColumn"
        Column {
            id: leftColumn
            width: leftWrapper.width
        }
    }
    ZIndexOnDropdownOpen {
        id: rightWrapper
        objectName: "rightColumn"
        Column {
            id: rightColumn
            width: rightWrapper.width
        }
    }
}
