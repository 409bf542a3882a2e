#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class BoothSettings;
class CameraController;
Q_MOC_INCLUDE("Model/BoothSettings.h")
Q_MOC_INCLUDE("Booth/CameraController.h")

// What the in-event settings overlay shows over a running event. It starts
// locked (the settings passcode prompt, "Event Settings"); once unlocked it
// stays so for as long as it lives, and shows three tabs:
// - Booth Status: the open/closed row with its explanation (from the
//   owner's `isBoothOpen`), "View Gallery" when the event's in-event menu
//   offers a gallery (`inEventMenuGalleryButtons` and a gallery button mode
//   other than "none"), "Exit Event";
// - Camera: the camera's name and state, five filter names of which exactly
//   one carries the check (only the mark moves: nothing is applied), the
//   "Flash" row showing the controller's torch and ignoring taps, and the
//   screen-flash caption while the screen lights the shot;
// - Printers: "Automatic Print" on the live settings only (neither stored
//   nor sent), and the main printer's picker.
// A new overlay starts locked, on Booth Status, with "None" chosen. The
// owner writes the open state and removes the overlay. GUI thread only.
class InEventSettingsOverlayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoothSettings* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(CameraController* camera READ camera WRITE setCamera NOTIFY cameraChanged)
    Q_PROPERTY(bool isBoothOpen READ isBoothOpen WRITE setIsBoothOpen NOTIFY isBoothOpenChanged)
    Q_PROPERTY(bool isUnlocked READ isUnlocked NOTIFY isUnlockedChanged)
    Q_PROPERTY(InEventTab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY tabChanged)
    Q_PROPERTY(bool showsBoothStatus READ showsBoothStatus NOTIFY tabChanged)
    Q_PROPERTY(bool showsCamera READ showsCamera NOTIFY tabChanged)
    Q_PROPERTY(bool showsPrinters READ showsPrinters NOTIFY tabChanged)
    Q_PROPERTY(QStringList tabTitles READ tabTitles CONSTANT)
    Q_PROPERTY(QString boothRowTitle READ boothRowTitle NOTIFY isBoothOpenChanged)
    Q_PROPERTY(QString boothRowImage READ boothRowImage NOTIFY isBoothOpenChanged)
    Q_PROPERTY(QString boothExplanation READ boothExplanation NOTIFY isBoothOpenChanged)
    Q_PROPERTY(bool showsGalleryButton READ showsGalleryButton NOTIFY settingsValuesChanged)
    Q_PROPERTY(QStringList filters READ filters CONSTANT)
    Q_PROPERTY(QString selectedFilter READ selectedFilter NOTIFY selectedFilterChanged)
    Q_PROPERTY(QString cameraName READ cameraName NOTIFY cameraValuesChanged)
    Q_PROPERTY(QString cameraState READ cameraState NOTIFY cameraValuesChanged)
    Q_PROPERTY(bool isTorchOn READ isTorchOn NOTIFY cameraValuesChanged)
    Q_PROPERTY(bool showsScreenFlashCaption READ showsScreenFlashCaption NOTIFY cameraValuesChanged)
    Q_PROPERTY(bool printAutomatically READ printAutomatically NOTIFY settingsValuesChanged)

public:
    enum class InEventTab { boothStatus, camera, printers };
    Q_ENUM(InEventTab)

    explicit InEventSettingsOverlayModel(QObject* parent = nullptr);

    BoothSettings* settings() const { return m_settings; }
    void setSettings(BoothSettings* settings);
    CameraController* camera() const { return m_camera; }
    void setCamera(CameraController* camera);
    bool isBoothOpen() const { return m_isBoothOpen; }
    void setIsBoothOpen(bool open);

    bool isUnlocked() const { return m_isUnlocked; }
    // The passcode prompt accepted the entry.
    Q_INVOKABLE void unlock();

    InEventTab tab() const { return m_tab; }
    void setTab(InEventTab tab);
    // The tab's place in the list (0 Booth Status, 1 Camera, 2 Printers).
    int tabIndex() const { return int(m_tab); }
    void setTabIndex(int index);
    bool showsBoothStatus() const { return m_tab == InEventTab::boothStatus; }
    bool showsCamera() const { return m_tab == InEventTab::camera; }
    bool showsPrinters() const { return m_tab == InEventTab::printers; }
    // The tabs' labels, which are their raw values, in order.
    static QStringList tabTitles();
    static QString rawValue(InEventTab tab);

    QString boothRowTitle() const;
    QString boothRowImage() const;
    QString boothExplanation() const;
    bool showsGalleryButton() const;

    static QStringList filters();
    const QString& selectedFilter() const { return m_selectedFilter; }
    // Moves the check to `name` (one of `filters`).
    Q_INVOKABLE void chooseFilter(const QString& name);

    QString cameraName() const;
    QString cameraState() const;
    bool isTorchOn() const;
    bool showsScreenFlashCaption() const;
    // A tap on "Flash": the row keeps showing the controller's value.
    Q_INVOKABLE void tapFlash() {}

    bool printAutomatically() const;
    // "Automatic Print": the live settings only.
    Q_INVOKABLE void setPrintAutomatically(bool on);

Q_SIGNALS:
    void settingsChanged();
    void cameraChanged();
    void isBoothOpenChanged();
    void isUnlockedChanged();
    void tabChanged();
    void selectedFilterChanged();
    void cameraValuesChanged();
    void settingsValuesChanged();

private:
    QPointer<BoothSettings> m_settings;
    QPointer<CameraController> m_camera;
    QList<QMetaObject::Connection> m_settingsConnections;
    QList<QMetaObject::Connection> m_cameraConnections;
    bool m_isBoothOpen = true;
    bool m_isUnlocked = false;
    InEventTab m_tab = InEventTab::boothStatus;
    QString m_selectedFilter = QStringLiteral("None");
};
