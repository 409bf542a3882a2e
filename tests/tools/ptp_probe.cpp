// ptp-probe: tries the raw PTP back end on a camera.
//
//   ptp-probe [--address HOST:PORT] [--out FILE] [--timeout SECONDS]
//
// Without --address it waits for the first PTP body on USB; with it, it
// connects to that PTP/IP camera (the simulator, a network body). It prints
// the camera's name, takes one photo through the controller and saves it
// (default: ptp-probe.jpg in the current folder). Exit status 0 on a saved
// photo, 1 on a failure (the controller's last error is printed), 2 on bad
// arguments.

#include "Booth/PTPCameraController.h"
#include "Platform/PtpDeviceBrowser.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

#include <cstdio>

// Checks the arguments, then leaves the work to signals inside the event loop: readiness asks for
// the photo, and the photo's callback, a failure or the timer ends the loop.
int main(int argc, char* argv[]) {
    // Must come before the application object, which picks its platform when constructed; a
    // platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tries the PTP camera back end on one camera"));
    parser.addHelpOption();
    const QCommandLineOption addressOption(QStringLiteral("address"), QStringLiteral("A PTP/IP camera, HOST:PORT."),
                                           QStringLiteral("host:port"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Where the photo goes."),
                                       QStringLiteral("file"), QStringLiteral("ptp-probe.jpg"));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"), QStringLiteral("Seconds to wait for a camera."),
                                           QStringLiteral("seconds"), QStringLiteral("30"));
    parser.addOptions({addressOption, outOption, timeoutOption});
    parser.process(application);

    std::optional<std::pair<QString, quint16>> address;
    if (parser.isSet(addressOption)) {
        const QString text = parser.value(addressOption);
        bool ok = false;
        // Splits at the last colon, so the host may hold colons itself: "[::1]:8000" gives "[::1]"
        // and 8000. Text without a colon leaves the host empty and is refused below.
        const uint port = text.section(QLatin1Char(':'), -1).toUInt(&ok);
        const QString host = text.section(QLatin1Char(':'), 0, -2);
        // The range is checked on the wider type, because 65536 would become 0 in the quint16
        // cast.
        if (!ok || port == 0 || port > 65535 || host.isEmpty()) {
            std::fprintf(stderr, "ptp-probe: --address must be HOST:PORT\n");
            return 2;
        }
        address = std::pair{host, quint16(port)};
    }
    bool secondsOk = false;
    const int seconds = parser.value(timeoutOption).toInt(&secondsOk);
    if (!secondsOk || seconds <= 0) {
        std::fprintf(stderr, "ptp-probe: --timeout must be a number of seconds\n");
        return 2;
    }

    PTPCameraController::Options options;
    // A given address turns the USB search off, so the probe cannot pick up a cabled camera
    // instead.
    const bool usb = !address.has_value();
    options.makeBrowser = [usb] {
        auto browser = std::make_unique<PtpDeviceBrowser>();
        browser->setLooksAtUsb(usb);
        return browser;
    };
    PTPCameraController controller(std::move(options));
    // Stays 1 until the photo is on disk.
    int status = 1;
    bool photoAsked = false;
    // Exiting only asks the loop to end, so callers return straight after it.
    const auto fail = [&](const QString& why) {
        std::fprintf(stderr, "ptp-probe: %s\n", qPrintable(why));
        application.exit(1);
    };
    QObject::connect(&controller, &DSLRCameraControlling::connectedCameraNameChanged, [&] {
        if (controller.connectedCameraName())
            std::printf("camera: %s\n", qPrintable(*controller.connectedCameraName()));
        // Shows the name at once even when the output goes to a pipe, where it would otherwise sit
        // in a buffer.
        std::fflush(stdout);
    });
    QObject::connect(&controller, &DSLRCameraControlling::isReadyForCaptureChanged, [&] {
        // The signal can come again once the camera is ready for another shot; the flag keeps it
        // to one photo.
        if (!controller.isReadyForCapture() || photoAsked) return;
        photoAsked = true;
        // Captures locals of main by reference, which hold for as long as the event loop runs.
        controller.capturePhoto([&](std::optional<QImage> photo) {
            if (!photo) return fail(QStringLiteral("no photo: ") + controller.lastError().value_or(QStringLiteral("unknown")));
            const QString out = parser.value(outOption);
            // QImage takes the format from the file name's suffix, so an unknown suffix fails here
            // as an unwritable path does.
            if (!photo->save(out)) return fail(QStringLiteral("cannot write ") + out);
            std::printf("photo: %dx%d saved to %s\n", photo->width(), photo->height(), qPrintable(out));
            status = 0;
            application.exit(0);
        });
    });
    // Only prints; an error by itself does not end the run.
    QObject::connect(&controller, &DSLRCameraControlling::lastErrorChanged, [&] {
        if (controller.lastError()) std::fprintf(stderr, "ptp-probe: %s\n", qPrintable(*controller.lastError()));
    });
    QObject::connect(controller.browser(), &PtpDeviceBrowser::networkCameraFailed,
                     [&](const QString& where, const QString& why) { fail(where + QStringLiteral(": ") + why); });
    // Limits the wait for readiness, not the capture: once a photo is asked for, the timer does
    // nothing.
    QTimer::singleShot(seconds * 1000, [&] {
        if (!photoAsked) fail(QStringLiteral("no camera became ready"));
    });
    // Comes after the connections, so no early signal is missed.
    controller.startBrowsing();
    if (address) controller.browser()->addNetworkCamera(address->first, address->second);
    const int loop = application.exec();
    // A saved photo gives 0; a loop that ended with 0 without one still gives 1.
    return status == 0 ? 0 : (loop == 0 ? 1 : loop);
}
