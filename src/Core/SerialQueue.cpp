/*
 * One worker thread takes blocks from the front of a deque that async() fills at the back; the
 * mutex guards the deque and the stop flag.
 */
#include "Core/SerialQueue.h"

#include <pthread.h>

SerialQueue::SerialQueue(QString label) : m_label(std::move(label)) {
    m_thread = std::thread([this] { run(); });
    // Thread names are limited to 15 bytes; keep the distinctive end.
    const QByteArray name = m_label.toUtf8().right(15);
    pthread_setname_np(m_thread.native_handle(), name.constData());
}

SerialQueue::~SerialQueue() { finish(); }

void SerialQueue::finish() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
}

void SerialQueue::async(std::function<void()> block) {
    {
        std::lock_guard lock(m_mutex);
        m_blocks.push_back(std::move(block));
    }
    m_wake.notify_one();
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

void SerialQueue::run() {
    for (;;) {
        std::function<void()> block;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_blocks.empty(); });
            if (m_blocks.empty()) return;  // stopping, nothing left
            block = std::move(m_blocks.front());
            m_blocks.pop_front();
        }
        // Runs with the mutex released, so the block itself can call async().
        block();
    }
}
