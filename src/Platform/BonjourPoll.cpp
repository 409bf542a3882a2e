/*
 * Implements Avahi's poll table on Qt's event loop. Each watch owns a read and a write notifier,
 * and each time-out owns one timer; their signals call the Avahi callback stored beside them.
 * Freeing either one silences its Qt objects at once and leaves the memory to deferred deletion,
 * so a callback can free the very object it was called for.
 */
#include "BonjourPoll.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <avahi-common/timeval.h>
#include <avahi-common/watch.h>

#include <sys/time.h>

// Avahi leaves these two types to the poll that implements them. A callback
// may free its own watch or time-out, so freeing only marks the object and
// lets Qt delete it once the callback has returned.
struct AvahiWatch {
    int fd = -1;
    AvahiWatchEvent wanted = AvahiWatchEvent(0);
    // Non-zero only while the callback runs; bonjourWatchGetEvents answers from it.
    AvahiWatchEvent happened = AvahiWatchEvent(0);
    AvahiWatchCallback callback = nullptr;
    void* userdata = nullptr;
    QSocketNotifier* reader = nullptr;
    QSocketNotifier* writer = nullptr;
    bool freed = false;
};

struct AvahiTimeout {
    QTimer* timer = nullptr;
    AvahiTimeoutCallback callback = nullptr;
    void* userdata = nullptr;
};

namespace {

void dispatchWatch(AvahiWatch* watch, AvahiWatchEvent event) {
    if (watch->freed) return;
    watch->happened = event;
    watch->callback(watch, watch->fd, event, watch->userdata);
    // The callback may have freed the watch, but its memory lasts until control is back in the
    // event loop, so the flag can still be read.
    if (!watch->freed) watch->happened = AvahiWatchEvent(0);
}

void applyWatchEvents(AvahiWatch* watch) {
    // Hang-ups and errors have no notifier of their own. They wake the reader and are passed on as
    // AVAHI_WATCH_IN.
    const bool wantsRead = watch->wanted & (AVAHI_WATCH_IN | AVAHI_WATCH_HUP | AVAHI_WATCH_ERR);
    // A socket is writable most of the time, so an enabled writer with nothing to send would keep
    // waking the loop.
    const bool wantsWrite = watch->wanted & AVAHI_WATCH_OUT;
    watch->reader->setEnabled(wantsRead);
    watch->writer->setEnabled(wantsWrite);
}

AvahiWatch* bonjourWatchNew(const AvahiPoll*, int fd, AvahiWatchEvent event, AvahiWatchCallback callback,
                            void* userdata) {
    auto* watch = new AvahiWatch;
    watch->fd = fd;
    watch->wanted = event;
    watch->callback = callback;
    watch->userdata = userdata;
    watch->reader = new QSocketNotifier(fd, QSocketNotifier::Read);
    watch->writer = new QSocketNotifier(fd, QSocketNotifier::Write);
    QObject::connect(watch->reader, &QSocketNotifier::activated, watch->reader,
                     [watch] { dispatchWatch(watch, AVAHI_WATCH_IN); });
    QObject::connect(watch->writer, &QSocketNotifier::activated, watch->writer,
                     [watch] { dispatchWatch(watch, AVAHI_WATCH_OUT); });
    applyWatchEvents(watch);
    return watch;
}

void bonjourWatchUpdate(AvahiWatch* watch, AvahiWatchEvent event) {
    if (watch->freed) return;
    watch->wanted = event;
    applyWatchEvents(watch);
}

AvahiWatchEvent bonjourWatchGetEvents(AvahiWatch* watch) { return watch->happened; }

void bonjourWatchFree(AvahiWatch* watch) {
    watch->freed = true;
    watch->reader->setEnabled(false);
    watch->writer->setEnabled(false);
    // The notifiers may be inside their own signal right now.
    QObject::connect(watch->reader, &QObject::destroyed, [watch] { delete watch; });
    watch->reader->deleteLater();
    watch->writer->deleteLater();
}

void armTimeout(AvahiTimeout* timeout, const struct timeval* tv) {
    // A null time disarms the time-out but keeps it for a later update.
    if (!tv) {
        timeout->timer->stop();
        return;
    }
    // Avahi's times are absolute on the wall clock.
    const AvahiUsec left = -avahi_age(tv);
    // Microseconds are rounded up to whole milliseconds so the timer isn't set short: 1500 left
    // gives (1500 + 999) / 1000 = 2 ms. A time already past gives 0, which fires on the next pass
    // of the loop, not inside this call.
    timeout->timer->start(left <= 0 ? 0 : int((left + 999) / 1000));
}

AvahiTimeout* bonjourTimeoutNew(const AvahiPoll*, const struct timeval* tv, AvahiTimeoutCallback callback,
                                void* userdata) {
    auto* timeout = new AvahiTimeout;
    timeout->callback = callback;
    timeout->userdata = userdata;
    timeout->timer = new QTimer;
    timeout->timer->setSingleShot(true);
    timeout->timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timeout->timer, &QTimer::timeout, timeout->timer,
                     [timeout] { timeout->callback(timeout, timeout->userdata); });
    armTimeout(timeout, tv);
    return timeout;
}

void bonjourTimeoutUpdate(AvahiTimeout* timeout, const struct timeval* tv) { armTimeout(timeout, tv); }

void bonjourTimeoutFree(AvahiTimeout* timeout) {
    timeout->timer->stop();
    QObject::connect(timeout->timer, &QObject::destroyed, [timeout] { delete timeout; });
    timeout->timer->deleteLater();
}

}  // namespace

namespace BonjourPoll {

const AvahiPoll* guiThreadPoll() {
    // Static because an Avahi client keeps using the table after this call returns.
    static const AvahiPoll poll{
        nullptr,
        bonjourWatchNew,
        bonjourWatchUpdate,
        bonjourWatchGetEvents,
        bonjourWatchFree,
        bonjourTimeoutNew,
        bonjourTimeoutUpdate,
        bonjourTimeoutFree,
    };
    return &poll;
}

}  // namespace BonjourPoll
