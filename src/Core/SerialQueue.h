#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A serial queue of work on one thread of its own: blocks run one after the
// other, in the order they were queued. A block queued from a running block
// runs after it. Destruction runs what is still queued, then joins.
//
// An owner whose blocks queue more work through a pointer to the queue
// calls finish() before it lets the queue go: a block still running then
// reaches a queue that is there, rather than a pointer already cleared.
class SerialQueue {
public:
    explicit SerialQueue(QString label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& label() const { return m_label; }
    void async(std::function<void()> block);
    // Runs what is queued (and whatever those blocks queue), then joins the
    // thread. Blocks queued afterwards never run. Not from the queue's own thread.
    void finish();
    // Whether the caller runs on this queue's thread.
    bool isCurrent() const;

private:
    void run();

    QString m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_blocks;
    bool m_stopping = false;
    std::thread m_thread;
};
