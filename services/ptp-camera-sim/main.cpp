// A camera on PTP/IP for development, demos and tests: the peer that the
// libgphoto2 stand-in of the vendor SDK (and later the raw PTP back end)
// talks to when no camera is at hand.
//
//   ptp-camera-sim [--port P] [--profile standard|eos] [--model TEXT]
//                  [--script FILE] [--verbose]
//
// Listens on 127.0.0.1 (a free port unless --port is given) and prints
// "ptpip:127.0.0.1:<port>", the address libgphoto2 opens it by, once it
// accepts connections. The eos profile (the default) is a "Canon EOS 90D"
// unless --model names another; FaultScript.h describes the script.

#include "CameraProfile.h"
#include "FaultScript.h"
#include "PtpIpServer.h"
#include "SimulatedCamera.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <gst/gst.h>

#include <csignal>
#include <cstdio>

namespace {

[[noreturn]] void quitWith(const QString& message) {
    std::fprintf(stderr, "ptp-camera-sim: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::exit(2);
}

}  // namespace

int main(int argc, char* argv[]) {
    // A host that vanishes mid-answer must not end the simulator.
    std::signal(SIGPIPE, SIG_IGN);
    gst_init(&argc, &argv);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ptp-camera-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A PTP/IP camera for development and tests"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption profileOption(QStringLiteral("profile"), QStringLiteral("standard or eos."),
                                           QStringLiteral("name"), QStringLiteral("eos"));
    const QCommandLineOption modelOption(QStringLiteral("model"), QStringLiteral("The model name the camera reports."),
                                         QStringLiteral("text"));
    const QCommandLineOption scriptOption(QStringLiteral("script"), QStringLiteral("JSON fault script."),
                                          QStringLiteral("file"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"), QStringLiteral("Log operations to stderr."));
    parser.addOptions({portOption, profileOption, modelOption, scriptOption, verboseOption});
    parser.process(application);

    bool portValid = false;
    const uint port = parser.value(portOption).toUInt(&portValid);
    if (!portValid || port > 65535) quitWith(QStringLiteral("--port must be a number from 0 to 65535"));

    const QString profileName = parser.value(profileOption);
    const QString model = parser.isSet(modelOption)
                              ? parser.value(modelOption)
                              : (profileName == QLatin1String("eos") ? QStringLiteral("Canon EOS 90D")
                                                                     : QStringLiteral("PTP Camera"));
    std::optional<CameraProfile> profile = CameraProfile::make(profileName, model);
    if (!profile) quitWith(QStringLiteral("--profile must be standard or eos"));

    FaultScript script;
    if (parser.isSet(scriptOption)) {
        QFile file(parser.value(scriptOption));
        if (!file.open(QIODevice::ReadOnly)) quitWith(QStringLiteral("cannot read ") + file.fileName());
        QString error;
        std::optional<FaultScript> read = FaultScript::fromJson(file.readAll(), error);
        if (!read) quitWith(file.fileName() + QStringLiteral(": ") + error);
        script = *read;
    }

    SimulatedCamera camera(*profile, script);
    PtpIpServer server(&camera, script, parser.isSet(verboseOption));
    const quint16 listening = server.listen(quint16(port));
    if (listening == 0) quitWith(QStringLiteral("cannot listen on port %1").arg(port));
    std::fprintf(stdout, "ptpip:127.0.0.1:%u\n", unsigned(listening));
    std::fflush(stdout);
    return application.exec();
}
