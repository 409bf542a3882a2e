#include "KeychainStore.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

#include <atomic>
#include <memory>

namespace {

const QString& service() {
    static const QString name = [] {
        const QString chosen = qEnvironmentVariable(KeychainStore::serviceVariable);
        return chosen.isEmpty() ? QString::fromLatin1(KeychainStore::serviceName) : chosen;
    }();
    return name;
}

std::atomic<int> requestCount{0};

// Runs `job` until it finishes or `limit` passes. The job lives on the heap
// and deletes itself when it finishes, so a caller that gives up never frees
// a job the secret store may still answer. True when it finished in time.
bool runWithin(QKeychain::Job* job, std::chrono::milliseconds limit) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    auto finished = std::make_shared<bool>(false);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [finished, &loop] {
        *finished = true;
        loop.quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(limit);
    ++requestCount;
    job->start();
    if (!*finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return *finished;
}

KeychainStore::Outcome outcomeOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError: return KeychainStore::Outcome::done;
    case QKeychain::EntryNotFound: return KeychainStore::Outcome::notFound;
    default: return KeychainStore::Outcome::refused;
    }
}

}  // namespace

namespace KeychainStore {

ReadResult read(const QString& key, std::chrono::milliseconds limit) {
    auto* job = new QKeychain::ReadPasswordJob(service());
    job->setKey(key);
    // The outcome is taken while the job still exists: it deletes itself
    // once the finished signal has been delivered.
    ReadResult result{Outcome::timedOut, std::nullopt};
    const QMetaObject::Connection reported =
        QObject::connect(job, &QKeychain::Job::finished, job, [&result, job] {
        result.outcome = outcomeOf(job->error());
        if (result.outcome != Outcome::done) return;
        const QByteArray bytes = job->binaryData();
        const QString text = QString::fromUtf8(bytes);
        if (text.toUtf8() != bytes) {
            result.outcome = Outcome::notFound;
            return;
        }
        result.value = text;
    });
    if (!runWithin(job, limit)) {
        QObject::disconnect(reported);
        return {Outcome::timedOut, std::nullopt};
    }
    return result;
}

Outcome store(const QString& value, const QString& key, std::chrono::milliseconds limit, QString* error) {
    remove(key, limit);
    auto* job = new QKeychain::WritePasswordJob(service());
    job->setKey(key);
    job->setBinaryData(value.toUtf8());
    Outcome outcome = Outcome::timedOut;
    QString text;
    const QMetaObject::Connection reported =
        QObject::connect(job, &QKeychain::Job::finished, job, [&outcome, &text, job] {
            outcome = outcomeOf(job->error());
            text = job->errorString();
        });
    if (!runWithin(job, limit)) {
        QObject::disconnect(reported);
        // The caller was told the value is not kept: if the store completes
        // later after all, take the value out again.
        QObject::connect(job, &QKeychain::Job::finished, [key, job] {
            if (job->error() != QKeychain::NoError) return;
            auto* undo = new QKeychain::DeletePasswordJob(service());
            undo->setAutoDelete(true);
            undo->setInsecureFallback(false);
            undo->setKey(key);
            undo->start();
        });
        if (error) *error = QStringLiteral("the secret store did not answer");
        return Outcome::timedOut;
    }
    if (outcome != Outcome::done) {
        if (error) *error = text;
        return outcome == Outcome::notFound ? Outcome::refused : outcome;
    }
    // A store can report success and keep nothing: libsecret ends a call
    // whose unlock prompt was dismissed without an error. The value counts
    // as kept only once it reads back.
    const ReadResult kept = read(key, limit);
    if (kept.outcome == Outcome::done && kept.value == value) return Outcome::done;
    remove(key, limit);
    if (error) *error = QStringLiteral("the secret store did not keep the value");
    return kept.outcome == Outcome::timedOut ? Outcome::timedOut : Outcome::refused;
}

std::optional<QString> get(const QString& key) { return read(key).value; }

QCoro::Task<ReadResult> readLater(QString key, std::chrono::milliseconds limit) {
    auto* job = new QKeychain::ReadPasswordJob(service());
    job->setKey(key);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    // Filled while the job still exists (it deletes itself once its finished
    // signal has been delivered); a late answer lands in a result nobody reads.
    auto result = std::make_shared<ReadResult>(ReadResult{Outcome::timedOut, std::nullopt});
    QObject::connect(job, &QKeychain::Job::finished, job, [result, job] {
        result->outcome = outcomeOf(job->error());
        if (result->outcome != Outcome::done) return;
        const QByteArray bytes = job->binaryData();
        const QString text = QString::fromUtf8(bytes);
        if (text.toUtf8() != bytes) result->outcome = Outcome::notFound;
        else result->value = text;
    });
    ++requestCount;
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished, limit);
    co_return *result;
}

bool set(const QString& value, const QString& key, QString* error) {
    return store(value, key, defaultLimit, error) == Outcome::done;
}

void remove(const QString& key, std::chrono::milliseconds limit) {
    auto* job = new QKeychain::DeletePasswordJob(service());
    job->setKey(key);
    runWithin(job, limit);
}

int requestsSent() { return requestCount.load(); }

}  // namespace KeychainStore
