/*
 * Writes diagnostic lines to a file from one background thread, so callers do not wait for the
 * disk. log() stamps the line and submit() queues it; run() takes lines out one by one and hands
 * them to write(), which opens the file when needed. The mutex guards the queue and the two
 * counters that flush() compares, while the file descriptor is used by the writer thread alone.
 */
#include "DebugLog.h"

#include "AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class LogWriter {
public:
    LogWriter() : m_path(folder() + QStringLiteral("/vorquillane_debug.log")) {
        // Started in the constructor's body, when the mutex, conditions and queue declared after
        // m_thread already exist; run() uses them at once.
        m_thread = std::thread([this] { run(); });
        m_thread.detach();   // lives for the process, like the file handle
    }

    const QString& path() const { return m_path; }

    void submit(QByteArray line) {
        {
            std::lock_guard lock(m_mutex);
            m_pending.push_back(std::move(line));
            ++m_submitted;
        }
        m_wake.notify_one();
    }

    void flush() {
        std::unique_lock lock(m_mutex);
        // The target is fixed on entry, so lines submitted later do not prolong the wait: with 5
        // submitted and 3 handled, it returns once 5 are handled, even if a sixth has arrived.
        const quint64 target = m_submitted;
        m_done.wait(lock, [&] { return m_handled >= target; });
    }

private:
    static QString folder() { return AppPaths::stateHome() + QStringLiteral("/Vorquillane"); }

    void run() {
        for (;;) {
            QByteArray line;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return !m_pending.empty(); });
                line = std::move(m_pending.front());
                m_pending.pop_front();
            }
            // Runs without the lock, so submit() is not held up by a slow disk.
            write(line);
            {
                std::lock_guard lock(m_mutex);
                // Counted even when write() lost the line; otherwise flush() would wait forever.
                ++m_handled;
            }
            m_done.notify_all();
        }
    }

    bool open() {
        const QByteArray dir = QFile::encodeName(folder());
        AppPaths::ensureDirectory(QFile::decodeName(dir));
        struct stat info {};
        // The folder must be a real folder of ours, not a link planted for us.
        if (lstat(dir.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
            return false;
        // ensureDirectory() leaves an existing folder's mode alone, so a wider one is narrowed
        // here.
        chmod(dir.constData(), 0700);
        const QByteArray file = QFile::encodeName(m_path);
        m_fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        return m_fd >= 0;
    }

    void write(const QByteArray& line) {
        if (m_fd < 0 && !open()) return;   // the line is lost; the next call tries again
        const off_t end = lseek(m_fd, 0, SEEK_END);
        // Tested before writing, so the file can pass the limit by the last line. Truncating does
        // not move the file position; without the seek to 0, the next write would leave a gap of
        // zero bytes in front.
        if (end > DebugLog::maximumSize) {
            if (ftruncate(m_fd, 0) == 0) lseek(m_fd, 0, SEEK_SET);
        }
        const char* data = line.constData();
        qsizetype left = line.size();
        // A write may take only part of the data, so the loop continues with the rest; an error
        // drops what is left of the line.
        while (left > 0) {
            const ssize_t written = ::write(m_fd, data, size_t(left));
            if (written <= 0) return;
            data += written;
            left -= written;
        }
    }

    QString m_path;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<QByteArray> m_pending;
    quint64 m_submitted = 0;
    quint64 m_handled = 0;
    int m_fd = -1;
};

LogWriter& writer() {
    static LogWriter* instance = new LogWriter();   // never destroyed: callers may log at exit
    return *instance;
}

}  // namespace

namespace DebugLog {

void log(const QString& message) {
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
        QStringLiteral(" +0000");
    QByteArray line = (stamp + QStringLiteral(": ") + message).toUtf8();
    line.append('\n');
    writer().submit(std::move(line));
}

QString filePath() { return writer().path(); }

void flush() { writer().flush(); }

}  // namespace DebugLog
