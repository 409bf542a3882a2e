#include "Platform/GstSupport.h"

#include "Core/UserDefaults.h"
#include "Platform/SmpteBarsSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryFile>

// GIO names a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <memory>
#include <mutex>
#include <vector>

namespace GstSupport {

void ensureInitialized() {
    static std::once_flag once;
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        SmpteBarsSource::registerElement();
    });
}

QString errorText(const GError* error) {
    return error && error->message ? QString::fromUtf8(error->message) : QString();
}

namespace {

// Where distributions keep one file with all of the system's certificate
// authorities (Debian and Ubuntu, Fedora, openSUSE, Alpine).
const char* const systemBundles[] = {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt",
                                     "/etc/ssl/ca-bundle.pem", "/etc/ssl/cert.pem"};

QByteArray systemAuthorities() {
    for (const char* path : systemBundles) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray pem = file.readAll();
        if (!pem.isEmpty()) return pem + '\n';
    }
    // Slower: the certificates Qt finds in the system's folders.
    QByteArray pem;
    for (const QSslCertificate& certificate : QSslConfiguration::systemCaCertificates()) pem += certificate.toPem();
    return pem;
}

// The HTTP source only takes extra authorities as a whole TLS database, and
// GLib builds one only from a file that it reads again for each connection.
// So the system's authorities plus the service's go into a temporary file
// that lives as long as the database: one per authority file named, made
// once and kept for the life of the process.
struct ServiceDatabase {
    QString authorityFile;
    std::unique_ptr<QTemporaryFile> bundle;
    GTlsDatabase* database = nullptr;
};

GTlsDatabase* serviceDatabase(const QString& authorityFile) {
    static std::mutex mutex;
    static std::vector<ServiceDatabase> made;
    std::lock_guard lock(mutex);
    for (const ServiceDatabase& entry : made)
        if (entry.authorityFile == authorityFile) return entry.database;

    const QList<QSslCertificate> service = QSslCertificate::fromPath(authorityFile, QSsl::Pem);
    if (service.isEmpty()) return nullptr;
    QByteArray pem = systemAuthorities();
    for (const QSslCertificate& certificate : service) pem += certificate.toPem();

    auto bundle = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("vorquillane-authorities-XXXXXX.pem")));
    if (!bundle->open() || bundle->write(pem) != pem.size() || !bundle->flush()) return nullptr;
    bundle->close();
    const QByteArray path = QFile::encodeName(QFileInfo(bundle->fileName()).absoluteFilePath());
    GError* error = nullptr;
    GTlsDatabase* database = g_tls_file_database_new(path.constData(), &error);
    g_clear_error(&error);
    if (!database) return nullptr;
    made.push_back({authorityFile, std::move(bundle), database});
    return database;
}

void onSourceSetup(GstElement*, GstElement* source, gpointer database) {
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "tls-database"))
        g_object_set(source, "tls-database", database, nullptr);
}

}  // namespace

GTlsDatabase* serviceTlsDatabase() {
    const QString file = UserDefaults::standard().string(QStringLiteral("serviceCAFile")).value_or(QString());
    return file.isEmpty() ? nullptr : serviceDatabase(QFileInfo(file).absoluteFilePath());
}

void trustServiceAuthority(GstElement* uriBin) {
    GTlsDatabase* database = serviceTlsDatabase();
    if (!database) return;
    g_signal_connect_data(uriBin, "source-setup", G_CALLBACK(onSourceSetup), g_object_ref(database),
                          [](gpointer data, GClosure*) { g_object_unref(data); }, GConnectFlags(0));
}

bool trustServiceAuthorityByDefault() {
    GTlsDatabase* database = serviceTlsDatabase();
    if (!database) return false;
    g_tls_backend_set_default_database(g_tls_backend_get_default(), database);
    return true;
}

}  // namespace GstSupport
