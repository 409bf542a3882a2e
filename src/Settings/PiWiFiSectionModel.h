#pragma once

#include "Platform/PiWiFiService.h"
#include "Settings/PiWiFiNetworkListModel.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

// What the print bridge Wi-Fi section (PiWiFiSection) shows and does. It owns
// its PiWiFiService, made with the section and dropped with it, and starts
// closed with nothing known.
//
// The body, while open, is chosen in this order: "unreachable" (the last
// status request failed: how to join the bridge's hotspot and "Check again"),
// "status" (a status is there), else "waiting" (a spinner). The QR block of
// the bridge's address shows in all three.
//
// In the status block a network change, started here or reported by the
// bridge as "connecting", shows only the progress row. Otherwise: the
// bridge's failure message, then either the password entry of the network
// being picked or "Change Wi-Fi" with the scanned rows and "Other network…".
//
// switchTo(name) sends the name and the typed password, empties the
// password, then asks for the status every `pollInterval` while it is absent
// or "connecting", at most `maxPolls` times, and ends with one more request
// at once. The change runs to its end even when the section goes (it then
// touches nothing but its own service).
//
// Main thread only.
class PiWiFiSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool expanded READ expanded NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    // Status block.
    Q_PROPERTY(QColor dotColor READ dotColor NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString statusDetail READ statusDetail NOTIFY changed)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(bool isPicking READ isPicking NOTIFY changed)
    Q_PROPERTY(QString pickingName READ pickingName NOTIFY changed)
    Q_PROPERTY(bool picksOtherNetwork READ picksOtherNetwork NOTIFY changed)
    Q_PROPERTY(bool pickingSecured READ pickingSecured NOTIFY changed)
    Q_PROPERTY(QString manualSSID READ manualSSID WRITE setManualSSID NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString changeButtonText READ changeButtonText NOTIFY changed)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY changed)
    Q_PROPERTY(PiWiFiNetworkListModel* networks READ networks CONSTANT)
    Q_PROPERTY(bool showsOtherNetwork READ showsOtherNetwork NOTIFY changed)
    Q_PROPERTY(QString scanError READ scanError NOTIFY changed)
    Q_PROPERTY(QString unreachableText READ unreachableText CONSTANT)
    // QR block.
    Q_PROPERTY(QVariant qrImage READ qrImage CONSTANT)
    Q_PROPERTY(bool showsQRCode READ showsQRCode CONSTANT)
    Q_PROPERTY(QString baseURLText READ baseURLText CONSTANT)
    // Colours of the light or dark palette.
    Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondaryColor READ secondaryColor NOTIFY paletteChanged)
    Q_PROPERTY(QColor panelColor READ panelColor NOTIFY paletteChanged)
    Q_PROPERTY(QColor fieldColor READ fieldColor NOTIFY paletteChanged)
    Q_PROPERTY(QColor connectFill READ connectFill NOTIFY paletteChanged)
    Q_PROPERTY(QColor connectLabel READ connectLabel NOTIFY paletteChanged)

public:
    struct Timing {
        std::chrono::milliseconds pollInterval{3000};
        int maxPolls = 40;
        PiWiFiService::Timing service;
    };

    explicit PiWiFiSectionModel(QObject* parent = nullptr);
    // `base` none: PiWiFiService::baseURL().
    PiWiFiSectionModel(Timing timing, std::optional<QUrl> base, QObject* parent = nullptr);
    ~PiWiFiSectionModel() override;

    PiWiFiService& wifi() const { return *m_wifi; }

    // The section came on screen: one status request, open or closed.
    Q_INVOKABLE void appear();
    bool expanded() const { return m_expanded; }
    // The header: opening also asks for the status.
    Q_INVOKABLE void toggleExpanded();
    QString body() const;

    QColor dotColor() const;
    QString statusTitle() const;
    QString statusDetail() const;
    bool switching() const { return m_switching; }
    bool showsProgress() const;
    QString progressText() const;
    QString failureMessage() const;

    bool isPicking() const { return m_picking.has_value(); }
    QString pickingName() const { return m_picking ? m_picking->ssid : QString(); }
    bool picksOtherNetwork() const { return m_picking && m_picking->ssid.isEmpty(); }
    bool pickingSecured() const { return m_picking && m_picking->secured; }
    QString manualSSID() const { return m_manualSSID; }
    void setManualSSID(const QString& text);
    QString password() const { return m_password; }
    void setPassword(const QString& text);

    QString changeButtonText() const;
    bool isScanning() const { return m_wifi->isScanning(); }
    PiWiFiNetworkListModel* networks() { return &m_networks; }
    bool showsOtherNetwork() const { return !m_wifi->networks().isEmpty(); }
    QString scanError() const { return m_wifi->error().value_or(QString()); }

    Q_INVOKABLE void checkAgain();
    Q_INVOKABLE void changeWiFi();
    // A scanned row by its index; an index out of range does nothing.
    Q_INVOKABLE void pick(int index);
    Q_INVOKABLE void pickOtherNetwork();
    Q_INVOKABLE void cancel();
    // The picked network's name, or the typed one for "Other network…";
    // nothing when that is empty.
    Q_INVOKABLE void connectPicked();
    QCoro::Task<void> switchTo(QString name);
    // Network changes started here that have ended (tests).
    int switchesEnded() const { return m_switchesEnded; }

    QVariant qrImage() const;
    bool showsQRCode() const;
    QString baseURLText() const;

    static QColor primaryColor();
    static QColor secondaryColor();
    static QColor panelColor();
    static QColor fieldColor();
    static QColor connectFill();
    static QColor connectLabel();

    static QString unreachableText();
    static QString defaultProgressText();

Q_SIGNALS:
    void changed();
    void paletteChanged();

private:
    Timing m_timing;
    // Shared with a running change, which may outlive the section.
    std::shared_ptr<PiWiFiService> m_wifi;
    PiWiFiNetworkListModel m_networks;
    bool m_expanded = false;
    std::optional<PiWiFiService::Network> m_picking;
    QString m_manualSSID;
    QString m_password;
    bool m_switching = false;
    std::optional<QString> m_switchMessage;
    int m_switchesEnded = 0;
};
