#pragma once

#include "Settings/CameraSubSection.h"
#include "Settings/EventSettingsViewModel.h"
#include "Settings/SettingsTabController.h"
#include "UI/MacNavItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class EDSDKCameraController;

// What the camera tab shows and does, for EventCameraSettingsTab. It edits
// the editor's camera body through the editor's camera controller (which
// loads, autosaves and saves it) and keeps the selected section in the
// editor (`cameraSub`), so both outlive the tab's view.
//
// Sections by booth type (exact text): "DSLR" and "Mirror" offer Camera
// Defaults, Photo Settings and Video Settings; "360" Camera Defaults, Camera
// Settings and Autostart; every other type Camera Defaults and Camera
// Settings. The editor's selection shows when the booth type offers it, else
// the first offered section; only select() changes the selection.
//
// `content` names what the active section draws:
//   "dslrDefaults"   the DSLR defaults (Camera Defaults of "DSLR"/"Mirror");
//   "deviceDefaults" the device camera's defaults (any other Camera Defaults);
//   "cameraSettings" exposure and white balance;
//   "autostart"      the movement-triggered start of a "360" booth;
//   "photoFields"    the DSLR fields of the photo… members;
//   "videoFields"    the same for the video… members.
//
// The DSLR rotation is this computer's own setting, held by the DSLR
// controller (EDSDKCameraController::shared() unless one is given): it is
// never part of the body, so choosing one saves nothing to the service.
// Reading it makes the controller but starts neither its SDK thread nor
// discovery.
//
// Every text the service or the operator gave (option values outside the
// lists) is shown as it is; the view shows it as plain text.
//
// Main thread only.
class EventCameraSettingsTabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventSettingsViewModel* editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(SettingsTabController* controller READ controller NOTIFY editorChanged)
    Q_PROPERTY(QString boothType READ boothType NOTIFY editorChanged)
    Q_PROPERTY(QStringList subSections READ subSectionTitles NOTIFY editorChanged)
    // One navigation row per offered section; Autostart's with the switch.
    Q_PROPERTY(QQmlListProperty<MacNavItem> navItems READ navItems NOTIFY editorChanged)
    Q_PROPERTY(QString activeSub READ activeSubTitle NOTIFY activeSubChanged)
    Q_PROPERTY(QString description READ description NOTIFY activeSubChanged)
    Q_PROPERTY(bool hasHeaderToggle READ hasHeaderToggle NOTIFY activeSubChanged)
    Q_PROPERTY(QString content READ content NOTIFY activeSubChanged)
    Q_PROPERTY(bool autostartEnabled READ autostartEnabled NOTIFY formChanged)
    // Device defaults. The notes are styled text: a bold first run, then the
    // rest (escaped).
    Q_PROPERTY(bool showsDeviceNote READ showsDeviceNote NOTIFY editorChanged)
    Q_PROPERTY(QString deviceNote READ deviceNote NOTIFY editorChanged)
    Q_PROPERTY(QString deviceNoteStyled READ deviceNoteStyled NOTIFY editorChanged)
    // Names how the DSLR is reached (EDSDKCameraController::connectionName).
    Q_PROPERTY(QString dslrNoteStyled READ dslrNoteStyled NOTIFY dslrNoteChanged)
    Q_PROPERTY(QVariantList cameraOptions READ cameraOptions NOTIFY editorChanged)
    Q_PROPERTY(bool showsAspectAndMirroring READ showsAspectAndMirroring NOTIFY editorChanged)
    // Option lists as {value, title} objects, in the order shown.
    Q_PROPERTY(QVariantList aspectRatioOptions READ aspectRatioOptions CONSTANT)
    Q_PROPERTY(QVariantList isoModeOptions READ isoModeOptions CONSTANT)
    Q_PROPERTY(QVariantList isoOptions READ isoOptions CONSTANT)
    Q_PROPERTY(QVariantList shutterSpeedOptions READ shutterSpeedOptions CONSTANT)
    Q_PROPERTY(QVariantList apertureOptions READ apertureOptions CONSTANT)
    Q_PROPERTY(QVariantList whiteBalanceOptions READ whiteBalanceOptions CONSTANT)
    Q_PROPERTY(QVariantList rotationOptions READ rotationOptions CONSTANT)
    // The DSLR rotation: its value as text ("0", "90", …) and its title.
    Q_PROPERTY(QString rotation READ rotation NOTIFY rotationChanged)
    Q_PROPERTY(QString rotationTitle READ rotationTitle NOTIFY rotationChanged)

public:
    explicit EventCameraSettingsTabModel(QObject* parent = nullptr);
    ~EventCameraSettingsTabModel() override;

    // "Remote camera control. " — the notes' bold first run.
    static QString noteLead();
    // The DSLR defaults' notice after its bold run: "Photo and video settings
    // are sent to the camera over <connection>." with the DSLR's connection.
    QString dslrNote() const;

    EventSettingsViewModel* editor() const { return m_editor; }
    void setEditor(EventSettingsViewModel* editor);
    SettingsTabController* controller() const;
    QString boothType() const;

    // The DSLR controller whose rotation the tab shows and sets (tests);
    // null: EDSDKCameraController::shared().
    void setRotationOwner(EDSDKCameraController* owner);

    QList<CameraSubSection> subSections() const;
    QStringList subSectionTitles() const;
    QQmlListProperty<MacNavItem> navItems();
    const QList<MacNavItem*>& navItemList() const { return m_navItems; }
    CameraSubSection activeSub() const;
    QString activeSubTitle() const { return rawValue(activeSub()); }
    // A navigation row was chosen: the first offered section of that exact
    // title becomes the editor's selection; any other text changes nothing.
    Q_INVOKABLE void select(const QString& id);
    // Writes one field of the camera body (the controller autosaves it);
    // false without a controller, for an unknown name or a value of
    // another kind.
    Q_INVOKABLE bool setField(const QString& name, const QVariant& value);

    QString macDescription(CameraSubSection sub) const;
    QString description() const { return macDescription(activeSub()); }
    bool hasHeaderToggle() const { return activeSub() == CameraSubSection::autostart; }
    QString content() const;

    bool autostartEnabled() const;
    // The Autostart switch (header and navigation row): writes the field and
    // saves at once; the edit also arms the autosave, which saves again.
    Q_INVOKABLE void setAutostartEnabled(bool on);

    bool showsDeviceNote() const;
    QString deviceNote() const;
    QString deviceNoteStyled() const;
    QString dslrNoteStyled() const;
    // A bold run and a plain one as styled text, both escaped.
    static QString styledNote(const QString& lead, const QString& rest);
    QVariantList cameraOptions() const;
    bool showsAspectAndMirroring() const { return boothType() != QLatin1String("360"); }

    static QVariantList aspectRatioOptions();
    static QVariantList isoModeOptions();
    static QVariantList isoOptions();
    static QVariantList shutterSpeedOptions();
    static QVariantList apertureOptions();
    static QVariantList whiteBalanceOptions();
    static QVariantList rotationOptions();

    // The body members a DSLR section edits, for "photo" or "video":
    // {isoMode, isoValue, shutterSpeed, aperture, whiteBalance}; empty for
    // any other prefix.
    Q_INVOKABLE static QVariantMap dslrFields(const QString& prefix);
    // The "ISO value" row is usable only while the mode is exactly "manual".
    Q_INVOKABLE static bool isoValueEnabled(const QVariant& isoMode);
    Q_INVOKABLE static double isoValueOpacity(const QVariant& isoMode);

    // "%.1f" of the exposure compensation ("-2.0", "0.0", "1.5").
    Q_INVOKABLE static QString exposureText(const QVariant& value);
    // The sensitivity's whole number and "%" ("50%", "-5%").
    Q_INVOKABLE static QString sensitivityText(const QVariant& value);
    // The sensitivity slider's value: the whole number as a real number.
    Q_INVOKABLE static double sensitivityValue(const QVariant& value);
    // The sensitivity slider moved: the value rounded to a whole number,
    // halves away from zero; a value that is not finite or does not fit
    // writes nothing.
    Q_INVOKABLE void setSensitivity(double value);
    static std::optional<qint64> roundedSensitivity(double value);

    QString rotation() const;
    QString rotationTitle() const;
    // A rotation option was chosen: its value read as a decimal integer (0
    // when it is none) goes to the DSLR controller, which keeps only 0, 90,
    // 180 and 270.
    Q_INVOKABLE void setRotation(const QString& value);
    static int rotationDegreesFrom(const QString& value);

    // The title of the first option whose value is `value`, else the value
    // itself (the tab's own dropdown).
    Q_INVOKABLE static QString titleFor(const QVariantList& options, const QString& value);

Q_SIGNALS:
    void editorChanged();
    void activeSubChanged();
    void formChanged();
    void rotationChanged();
    void dslrNoteChanged();

private:
    EDSDKCameraController* rotationOwner() const;
    bool isDslrLike() const;
    void rebuildNavItems();
    void followForm();

    QPointer<EventSettingsViewModel> m_editor;
    mutable QPointer<EDSDKCameraController> m_rotationOwner;
    mutable bool m_rotationConnected = false;
    QList<MacNavItem*> m_navItems;
    QString m_navBoothType;
};
