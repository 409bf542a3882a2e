// The stand-in print bridge: the small HTTP API of the Wi-Fi print bridge that
// sits next to a printer, answered on loopback.
//
//   print-bridge --port P [--switch-ms N] [--access-log FILE] [--test-controls]
//
// Prints "listening on <origin>" once it accepts connections. The bridge it
// pretends to be sees three venue networks and starts joined to the first;
// see PrintBridgeServer.h for its API and the test controls.

#include "PrintBridgeServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

[[noreturn]] void quitBridge(const QString& message) {
    std::fprintf(stderr, "print-bridge: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::exit(2);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("print-bridge"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in Wi-Fi print bridge"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."),
                                        QStringLiteral("port"));
    const QCommandLineOption switchOption(QStringLiteral("switch-ms"),
                                          QStringLiteral("How long a change of network takes (default 4000)."),
                                          QStringLiteral("ms"));
    const QCommandLineOption accessLogOption(QStringLiteral("access-log"),
                                             QStringLiteral("Append one line per request to this file."),
                                             QStringLiteral("file"));
    const QCommandLineOption testControlsOption(
        QStringLiteral("test-controls"), QStringLiteral("Offer POST /test/controls, which changes how it answers (tests only)."));
    parser.addOptions({portOption, switchOption, accessLogOption, testControlsOption});
    parser.process(application);

    bool portValid = false;
    const uint port = parser.value(portOption).toUInt(&portValid);
    if (!parser.isSet(portOption) || !portValid || port > 65535)
        quitBridge(QStringLiteral("--port must be a number from 0 to 65535"));

    PrintBridgeServer::Options options;
    options.testControls = parser.isSet(testControlsOption);
    if (parser.isSet(switchOption)) {
        bool valid = false;
        const int ms = parser.value(switchOption).toInt(&valid);
        if (!valid || ms < 0) quitBridge(QStringLiteral("--switch-ms must be a whole number of 0 or more"));
        options.switchMs = ms;
    }
    PrintBridgeServer server(options);
    if (parser.isSet(accessLogOption) && !server.setAccessLog(parser.value(accessLogOption)))
        quitBridge(QStringLiteral("cannot write the access log ") + parser.value(accessLogOption));
    if (!server.listen(QHostAddress::LocalHost, quint16(port)))
        quitBridge(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));

    std::fprintf(stdout, "listening on http://127.0.0.1:%u\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    return application.exec();
}
