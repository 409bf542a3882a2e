#pragma once

struct AvahiPoll;

// The Avahi client's event loop, run by Qt's: descriptor watches become
// QSocketNotifiers and time-outs single-shot QTimers, so every Avahi callback
// (and so every Bonjour result) arrives on the thread that made the poll.
// Debian's Avahi has no Qt 6 binding; this is the whole of one.
namespace BonjourPoll {

// The poll of the GUI thread; use it only from that thread.
const AvahiPoll* guiThreadPoll();

}  // namespace BonjourPoll
