import QtQuick
import Vorquillane

// PhoneShareHead(title:subtitle:size:alignment:): the phone-sized title and
// subtitle, 8 apart; the title tracks −0.9 and shrinks to 60 % at most, the
// subtitle is 15 points and at most 340 wide.
ShareKitHead {
    spacing: 8
    tracking: -0.9
    minimumScale: 0.6
    subtitleSize: 15
    subtitleMaxWidth: 340
}
