/*
 * Runs a dbus-daemon on a configuration written to a temporary folder and reads the bus address
 * from its output. That address is the state everything else depends on: connections are opened to
 * it, mock services receive it through their environment, and an empty one means the bus is not
 * running. Mocks are python-dbusmock child processes, and the calls they recorded are fetched over
 * the bus and turned into plain Qt values. The destructor ends the mocks first, then the
 * connections, then the daemon.
 */
#include "PrivateSessionBus.h"

#include "WaitUntil.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QUuid>

namespace {

// No <servicedir>: nothing is ever activated on this bus.
const char* privateBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// A D-Bus value as the test compares it: nested arrays and dictionaries
// become QStringList / QVariantMap.
QVariant plainBusValue(const QVariant& value) {
    // Unwraps by recursion, so a variant inside a variant also ends as its innermost value.
    if (value.userType() == qMetaTypeId<QDBusVariant>()) return plainBusValue(value.value<QDBusVariant>().variant());
    if (value.userType() != qMetaTypeId<QDBusArgument>()) return value;
    const QDBusArgument argument = value.value<QDBusArgument>();
    // The type is asked before anything is extracted, because reading from a QDBusArgument moves
    // its position on. Map values can be wrapped again, so each goes through this function once
    // more.
    if (argument.currentType() == QDBusArgument::MapType) {
        QVariantMap map;
        argument >> map;
        for (auto it = map.begin(); it != map.end(); ++it) it.value() = plainBusValue(it.value());
        return map;
    }
    // Only string arrays are converted. An array with another signature, such as "ai", comes back
    // as the QDBusArgument it was.
    if (argument.currentType() == QDBusArgument::ArrayType && argument.currentSignature() == QStringLiteral("as")) {
        QStringList list;
        argument >> list;
        return list;
    }
    return value;
}

}  // namespace

// Every failure returns early and leaves the address empty, which is what isRunning() tests. Qt
// keeps connection names for the whole process, so the random prefix stops two of these objects
// from sharing a connection under the same name.
PrivateSessionBus::PrivateSessionBus()
    : m_dir(std::make_unique<QTemporaryDir>()),
      m_connectionPrefix(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    const QString config = m_dir->filePath(QStringLiteral("session.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(privateBusConfig);
    file.close();
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    // --nofork keeps the daemon as our direct child, so that killing the process really ends the
    // bus. The socket's name is chosen at run time under /tmp, so the address has to be printed to
    // standard output (descriptor 1) and read from there.
    m_daemon.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")});
    m_daemon.start();
    // Waiting for a complete line keeps readLine() from returning half an address.
    if (!m_daemon.waitForStarted(5000) || !waitUntil([this] { return m_daemon.canReadLine(); }, 5000)) return;
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
}

PrivateSessionBus::~PrivateSessionBus() {
    for (QProcess* mock : m_mocks) {
        mock->kill();
        mock->waitForFinished(3000);
        delete mock;
    }
    // Qt holds named connections until they are disconnected by name, even after every
    // QDBusConnection copy is gone.
    for (const QString& name : std::as_const(m_connectionNames)) QDBusConnection::disconnectFromBus(name);
    m_daemon.kill();
    m_daemon.waitForFinished(3000);
}

// Asking again for a name returns the connection already open under it. Each full name is noted
// once, in a mutable list because this method is const, so that the destructor can close it.
QDBusConnection PrivateSessionBus::connection(const QString& name) const {
    const QString full = m_connectionPrefix + name;
    if (!m_connectionNames.contains(full)) m_connectionNames.append(full);
    return QDBusConnection::connectToBus(m_address, full);
}

bool PrivateSessionBus::startMock(const QStringList& arguments, const QString& busName) {
    if (!isRunning()) return false;
    auto* mock = new QProcess;
    // Added before the start, so the destructor also frees a mock that failed to come up.
    m_mocks.append(mock);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    mock->setProcessEnvironment(environment);
    mock->setProgram(QStringLiteral("/usr/bin/python3"));
    mock->setArguments(QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + arguments);
    mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mock->start();
    if (!mock->waitForStarted(5000)) return false;
    QDBusConnection bus = connection();
    // A started process is not yet on the bus: Python still has to load and claim the name. The
    // bus itself is therefore asked until the name has an owner.
    return waitUntil([&] { return bus.interface()->isServiceRegistered(busName).value(); }, 15000);
}

// An empty list can mean that no calls were made or that the request failed, so a test that
// expects no calls cannot tell the two apart from this result.
QList<PrivateSessionBus::MockCall> PrivateSessionBus::mockCalls(const QString& busName, const QString& objectPath) const {
    QList<MockCall> calls;
    const QDBusMessage reply = connection().call(
        QDBusMessage::createMethodCall(busName, objectPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                       QStringLiteral("GetCalls")),
        QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return calls;
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 time = 0;
        MockCall call;
        QVariantList arguments;
        list.beginStructure();
        // The fields must be read in the order they were sent. The time is not kept, but it has to
        // be read to reach the method name.
        list >> time >> call.method >> arguments;
        list.endStructure();
        for (const QVariant& argument : arguments) call.arguments.append(plainBusValue(argument));
        calls.append(call);
    }
    list.endArray();
    return calls;
}
