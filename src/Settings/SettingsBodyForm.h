#pragma once

#include "Core/Json.h"
#include "Model/BrandingSettingsUpdate.h"
#include "Model/CameraSettingsUpdate.h"
#include "Model/EffectsSettingsUpdate.h"
#include "Model/InterfaceSettingsUpdate.h"
#include "Model/LiveGallerySettingsUpdate.h"
#include "Model/ModesSettingsUpdate.h"
#include "Model/PrintingSettingsUpdate.h"
#include "Model/SharingSettingsUpdate.h"
#include "Model/SharingStationSettingsUpdate.h"
#include "Settings/SettingsTabKind.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

struct RemoteEvent;

// One settings body being edited, held by the settings editor so that every
// tab and the device preview see the unsaved edits. QML rows read a field
// through `values` (which notifies on every change) and write it with
// setField(name, value); C++ reads and writes the typed body through
// SettingsBodyFormOf<Body>::value()/setValue(). The field values are those
// of SettingsBodyFields (an optional field without a value is undefined).
//
// `changed` follows every change of the body's value, an edit or a
// replacement by a load, and never a write of a value equal to the one it
// holds (the body's own equality). The tab's autosave listens to it.
// `written` follows every write that was taken, `changed` or not (an edit
// inside a display copy that the equality does not see): views redraw on it.
//
// Main thread only.
class SettingsBodyForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings editor makes the bodies.")
    Q_PROPERTY(QVariantMap values READ values NOTIFY changed)
    Q_PROPERTY(QStringList fieldNames READ fieldNames CONSTANT)
public:
    using QObject::QObject;

    // A body of the tab's type with its defaults.
    static SettingsBodyForm* make(SettingsTabKind kind, QObject* parent = nullptr);

    Q_INVOKABLE QVariant field(const QString& name) const { return readField(name); }
    // False, and nothing changed, for an unknown name or a value of another
    // kind (see SettingsBodyFields).
    Q_INVOKABLE bool setField(const QString& name, const QVariant& value);

    virtual QVariantMap values() const = 0;
    virtual QStringList fieldNames() const = 0;
    // The body by its wire rule.
    virtual QJsonObject toJson() const = 0;
    // The same body as the compact JSON text a save sends.
    virtual QByteArray toJsonBytes() const = 0;
    // Replaces the body with the one built from the event document.
    virtual void fill(const RemoteEvent& remote) = 0;
    // Replaces the body with its defaults (not an edit).
    virtual void resetToDefaults() = 0;
    // Whether anything but fill() has changed the body since it was made.
    bool wasEdited() const { return m_edited; }
    // Whether the body holds values a load put there (fill() or a loaded
    // value), not only its defaults; edits since do not change it.
    bool holdsLoadedValues() const { return m_loaded; }

Q_SIGNALS:
    void changed();
    void written();

protected:
    enum class Write { unknownField, refused, unchanged, changed };
    void setHoldsLoadedValues(bool loaded) { m_loaded = loaded; }
    virtual QVariant readField(const QString& name) const = 0;
    virtual Write writeField(const QString& name, const QVariant& value) = 0;
    void noteChange(bool edit) {
        if (edit) m_edited = true;
        Q_EMIT changed();
        Q_EMIT written();
    }

private:
    bool m_edited = false;
    bool m_loaded = false;
};

template <typename Body>
class SettingsBodyFormOf final : public SettingsBodyForm {
public:
    explicit SettingsBodyFormOf(QObject* parent = nullptr) : SettingsBodyForm(parent) {}

    const Body& value() const { return m_value; }
    // An edit; nothing happens when the body holds `value` already.
    void setValue(const Body& value) { replace(value, true); }
    // A replacement by a load (not an edit).
    void setLoadedValue(const Body& value) {
        setHoldsLoadedValues(true);
        replace(value, false);
    }

    QVariantMap values() const override { return Body::fields().values(m_value); }
    QStringList fieldNames() const override { return Body::fields().names(); }
    QJsonObject toJson() const override { return m_value.toJson(); }
    QByteArray toJsonBytes() const override {
        if constexpr (requires { m_value.toJsonBytes(); })
            return m_value.toJsonBytes();
        else
            return Json::compact(m_value.toJson());
    }
    void fill(const RemoteEvent& remote) override {
        setHoldsLoadedValues(true);
        if constexpr (requires { Body::fromRemote(remote); })
            replace(Body::fromRemote(remote), false);
        else
            replace(Body(remote), false);
    }
    void resetToDefaults() override {
        setHoldsLoadedValues(false);
        replace(Body(), false);
    }

protected:
    QVariant readField(const QString& name) const override { return Body::fields().read(m_value, name); }
    Write writeField(const QString& name, const QVariant& value) override {
        Body next = m_value;
        switch (Body::fields().write(next, name, value)) {
        case SettingsBodyFields<Body>::Write::unknownField: return Write::unknownField;
        case SettingsBodyFields<Body>::Write::refused: return Write::refused;
        case SettingsBodyFields<Body>::Write::unchanged: return Write::unchanged;
        case SettingsBodyFields<Body>::Write::changed: break;
        }
        m_value = std::move(next);
        noteChange(true);
        return Write::changed;
    }

private:
    // An equal value is still stored (its display copies may differ) but
    // is no change.
    void replace(const Body& value, bool edit) {
        const bool same = value == m_value;
        m_value = value;
        if (same) {
            Q_EMIT written();
            return;
        }
        noteChange(edit);
    }

    Body m_value;
};

using InterfaceSettingsForm = SettingsBodyFormOf<InterfaceSettingsUpdate>;
using CameraSettingsForm = SettingsBodyFormOf<CameraSettingsUpdate>;
using ModesSettingsForm = SettingsBodyFormOf<ModesSettingsUpdate>;
using EffectsSettingsForm = SettingsBodyFormOf<EffectsSettingsUpdate>;
using BrandingSettingsForm = SettingsBodyFormOf<BrandingSettingsUpdate>;
using LiveGallerySettingsForm = SettingsBodyFormOf<LiveGallerySettingsUpdate>;
using SharingSettingsForm = SettingsBodyFormOf<SharingSettingsUpdate>;
using SharingStationSettingsForm = SettingsBodyFormOf<SharingStationSettingsUpdate>;
using PrintingSettingsForm = SettingsBodyFormOf<PrintingSettingsUpdate>;
