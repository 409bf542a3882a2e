/*
 * Carries the printing settings from the remote event into an editable copy and from there into
 * the JSON body of a save, and offers the same members by key through a field table. The copying,
 * the encoding and the table each list the members separately, so a new setting has to be added to
 * all three. printCount is copied and has a table entry but is left out of the JSON.
 */
#include "PrintingSettingsUpdate.h"

#include "Core/Json.h"
#include "Model/RemoteEvent.h"

PrintingSettingsUpdate PrintingSettingsUpdate::fromRemote(const RemoteEvent& remote) {
    PrintingSettingsUpdate b;
    b.printingEnabled = remote.printingEnabled;
    b.maxPrintsPerSession = remote.maxPrintsPerSession;
    b.maxPrintsPerEvent = remote.maxPrintsPerEvent;
    b.printAutomatically = remote.printAutomatically;
    b.autoPrintTriggerOn = remote.autoPrintTriggerOn;
    b.printScale = remote.printScale;
    b.printHorizontalOffset = remote.printHorizontalOffset;
    b.printVerticalOffset = remote.printVerticalOffset;
    b.printCount = remote.printCount;
    return b;
}

// The scale passes through a finite check because JSON has no number for infinity or NaN.
QJsonObject PrintingSettingsUpdate::toJson() const {
    return Json::Writer()
        .set(QStringLiteral("printingEnabled"), printingEnabled)
        .set(QStringLiteral("maxPrintsPerSession"), maxPrintsPerSession)
        .set(QStringLiteral("maxPrintsPerEvent"), maxPrintsPerEvent)
        .set(QStringLiteral("printAutomatically"), printAutomatically)
        .set(QStringLiteral("autoPrintTriggerOn"), autoPrintTriggerOn)
        .set(QStringLiteral("printScale"), SettingsFieldValue::finite(printScale))
        .set(QStringLiteral("printHorizontalOffset"), printHorizontalOffset)
        .set(QStringLiteral("printVerticalOffset"), printVerticalOffset)
        .object();
}

const SettingsBodyFields<PrintingSettingsUpdate>& PrintingSettingsUpdate::fields() {
    using B = PrintingSettingsUpdate;
    // Built once, on the first call, and shared afterwards. Member pointers belong to the type and
    // not to one object, so a single table serves every instance.
    static const SettingsBodyFields<B> table = SettingsBodyFields<B>()
        .add(QStringLiteral("printingEnabled"), &B::printingEnabled)
        .add(QStringLiteral("maxPrintsPerSession"), &B::maxPrintsPerSession)
        .add(QStringLiteral("maxPrintsPerEvent"), &B::maxPrintsPerEvent)
        .add(QStringLiteral("printAutomatically"), &B::printAutomatically)
        .add(QStringLiteral("autoPrintTriggerOn"), &B::autoPrintTriggerOn)
        .add(QStringLiteral("printScale"), &B::printScale)
        .add(QStringLiteral("printHorizontalOffset"), &B::printHorizontalOffset)
        .add(QStringLiteral("printVerticalOffset"), &B::printVerticalOffset)
        .add(QStringLiteral("printCount"), &B::printCount);
    return table;
}
