import QtQuick
import QtQuick.Controls

// An entry of the window's menu bar that is neither checkable nor a submenu.
// The style's check box and submenu arrow, hidden on such an entry anyway,
// are not built: a menu makes all its entries at once when it first opens.
MenuItem {
    indicator: null
    arrow: null
}
