#pragma once

#include <chrono>
#include <memory>

class TaskCancellation;

namespace QCoro {
template <typename T>
class Task;
}

// Waits `duration` on the calling thread's event loop and wakes within
// microseconds of its end: a Qt timer's wait is rounded up to the next whole
// millisecond (and a coarse one may fire 5 % late), which a loop that polls
// every 65 ms pays on every turn. The wait is a timer descriptor the event
// loop watches, so the thread stays free meanwhile. Cancelling `cancel` (may
// be null) ends the wait on the next turn; an already cancelled one does not
// wait at all. Never wakes before `duration` has passed unless cancelled.
QCoro::Task<void> preciseSleep(std::chrono::nanoseconds duration, std::shared_ptr<TaskCancellation> cancel = {});
