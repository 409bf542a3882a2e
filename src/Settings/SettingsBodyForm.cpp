/*
 * Creates the typed settings body for a tab and takes field writes coming from QML. A write is
 * unwrapped here, then handed to the typed form, which decides whether the field exists and the
 * value fits.
 */
#include "SettingsBodyForm.h"

#include "Model/RemoteEvent.h"

#include <QJSValue>

// The parent owns the new form; with a null parent the caller must delete it.
SettingsBodyForm* SettingsBodyForm::make(SettingsTabKind kind, QObject* parent) {
    switch (kind) {
    case SettingsTabKind::interface: return new InterfaceSettingsForm(parent);
    case SettingsTabKind::camera: return new CameraSettingsForm(parent);
    case SettingsTabKind::modes: return new ModesSettingsForm(parent);
    case SettingsTabKind::effects: return new EffectsSettingsForm(parent);
    case SettingsTabKind::branding: return new BrandingSettingsForm(parent);
    case SettingsTabKind::liveGallery: return new LiveGallerySettingsForm(parent);
    case SettingsTabKind::sharing: return new SharingSettingsForm(parent);
    case SettingsTabKind::sharingStation: return new SharingStationSettingsForm(parent);
    case SettingsTabKind::printing: return new PrintingSettingsForm(parent);
    }
    return nullptr;
}

bool SettingsBodyForm::setField(const QString& name, const QVariant& value) {
    // QML hands a JS value over wrapped; unwrap it to its plain kind.
    QVariant plain = value;
    if (plain.userType() == qMetaTypeId<QJSValue>()) plain = plain.value<QJSValue>().toVariant();
    const Write write = writeField(name, plain);
    // Writing the value already held counts as success, though `changed` is not emitted; only an
    // unknown field or a refused value gives false.
    return write == Write::changed || write == Write::unchanged;
}
