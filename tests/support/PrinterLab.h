#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QProcess;
class QTemporaryDir;

// Real printing peers for tests and benchmarks, all in one temporary folder
// and all stopped with the lab:
// - a private system bus (dbus-daemon), which the printer and Avahi need and
//   which this process is pointed at (DBUS_SYSTEM_BUS_ADDRESS);
// - with Options::bonjour, avahi-daemon in its own mount and network
//   namespaces (`unshare -m -n`, loopback only), so the printer is advertised
//   over Bonjour on 127.0.0.1 and ::1 without touching the host's network;
// - an IPP printer (ippeveprinter) named "Photo Studio" with the attributes
//   of tests/fixtures/printer-lab/photo-studio.conf, keeping each job's
//   document in its spool folder;
// - with Options::cups, a private cupsd on a free loopback port with two
//   queues: "Studio", an IPP Everywhere queue of the printer (device URI
//   ipp://...), and "Dye_Sub" on tests/fixtures/printer-lab/dye-sub.ppd
//   (device URI usb://Maker/Model).
//
// The constructor returns once everything answers (a second or two, most of
// it Avahi's host name probe). When a part cannot start, isRunning() is false
// and failure() says why; bonjourRefused() tells that only the namespaces
// were refused (tests skip then). Every process started is ended with the
// lab, and dies with this process if it dies first.
//
// libdbus reads the system bus address once per process, at the first use
// of any bus, so only one lab per process serves Bonjour (tests use
// shared()), and a test program that may need it calls
// claimSystemBusAddress() before anything else runs.
class PrinterLab {
public:
    // Points this process's system bus at the socket the lab's bus will
    // listen on, so that its address is the one libdbus reads whenever that
    // happens. Call it from a static initialiser.
    static void claimSystemBusAddress();

    struct Options {
        bool bonjour = true;
        bool cups = true;
        bool keepDocuments = true;   // off for long runs (benchmarks)
    };

    explicit PrinterLab(Options options);
    PrinterLab();
    ~PrinterLab();
    PrinterLab(const PrinterLab&) = delete;
    PrinterLab& operator=(const PrinterLab&) = delete;

    // The process's lab with every part, started on first use and stopped
    // when the application object goes away. Where the namespaces are
    // refused it runs without Bonjour, and bonjourUnavailable() says why.
    static PrinterLab& shared();

    bool isRunning() const { return m_failure.isEmpty(); }
    QString failure() const { return m_failure; }
    bool bonjourRefused() const { return m_bonjourRefused; }
    bool hasBonjour() const { return isRunning() && m_options.bonjour; }
    QString bonjourUnavailable() const { return m_bonjourUnavailable; }

    // The printer.
    static QString printerServiceName() { return QStringLiteral("Photo Studio"); }
    int printerPort() const { return m_printerPort; }
    // "http://127.0.0.1:<port>/ipp/print"
    QUrl printerURL() const;
    QString spoolDirectory() const;
    // Ends the printer at once (a printer switched off), and starts it again
    // on the same port, returning once it is advertised (with Bonjour).
    void killPrinter();
    bool restartPrinter();
    // The document the printer kept for a job, once its file is there.
    std::optional<QByteArray> spooledDocument(int jobID) const;

    // The CUPS server: "127.0.0.1:<port>", the value of the "cupsServer" default.
    QString cupsServer() const { return m_cupsServer; }
    static QString everywhereQueue() { return QStringLiteral("Studio"); }
    static QString ppdQueue() { return QStringLiteral("Dye_Sub"); }
    // "http://<cupsServer>/printers/<queue>"
    QUrl queueURL(const QString& queue) const;

    QString systemBusAddress() const { return m_busAddress; }

private:
    bool start();
    bool startBus();
    bool startAvahi();
    bool waitForAvahi();
    bool startCups();
    bool waitForCups();
    bool ensureCups();
    bool startPrinter();
    bool waitForAdvertisement();
    bool waitForPrinterPort();
    void startQueues();
    bool finishQueues();
    bool everywhereQueueHasItsDriver() const;
    std::unique_ptr<QProcess> makeProcess() const;
    void stop();

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_avahi;
    std::unique_ptr<QProcess> m_cupsd;
    std::unique_ptr<QProcess> m_printer;
    std::unique_ptr<QProcess> m_everywhereQueue;
    std::unique_ptr<QProcess> m_ppdQueue;
    QString m_busAddress;
    QString m_cupsServer;
    int m_cupsPort = 0;
    int m_printerPort = 0;
    QString m_failure;
    bool m_bonjourRefused = false;
    QString m_bonjourUnavailable;
};
