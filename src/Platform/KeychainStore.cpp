#include "KeychainStore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {

// Runs a job to its end; the job reports through `finished`.
void runToEnd(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

const QString service() { return QString::fromLatin1(KeychainStore::serviceName); }

}  // namespace

namespace KeychainStore {

std::optional<QString> get(const QString& key) {
    QKeychain::ReadPasswordJob job(service());
    job.setKey(key);
    runToEnd(job);
    if (job.error() != QKeychain::NoError) return std::nullopt;
    const QByteArray bytes = job.binaryData();
    const QString text = QString::fromUtf8(bytes);
    // Bytes that are not UTF-8 give nothing.
    if (text.toUtf8() != bytes) return std::nullopt;
    return text;
}

bool set(const QString& value, const QString& key, QString* error) {
    remove(key);
    QKeychain::WritePasswordJob job(service());
    job.setKey(key);
    job.setBinaryData(value.toUtf8());
    runToEnd(job);
    if (job.error() != QKeychain::NoError) {
        if (error) *error = job.errorString();
        return false;
    }
    return true;
}

void remove(const QString& key) {
    QKeychain::DeletePasswordJob job(service());
    job.setKey(key);
    runToEnd(job);
}

}  // namespace KeychainStore
