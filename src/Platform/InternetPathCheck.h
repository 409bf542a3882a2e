#pragma once

#include <QString>

namespace QCoro {
template <typename T> class Task;
}

// A one-shot look at the network: true when a fresh NetworkPathMonitor, run on
// a serial queue of its own with the given label ("qr.path"), reports a
// satisfied path in its first update (any interface counts; no server is
// contacted). The monitor is cancelled after that first update, and the
// caller is answered exactly once, on its own thread. No time-out of its own:
// the first update is the answer, and it comes at once.
namespace InternetPathCheck {

QCoro::Task<bool> hasInternetPath(QString queueLabel);

}  // namespace InternetPathCheck
