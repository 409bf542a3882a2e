#pragma once

class QNetworkAccessManager;
class QNetworkReply;

// The access manager of the views that show remote content by themselves
// (the remote GIF view, downsampled remote images): offline-aware (the
// service's media are answered from their offline copies) and with the
// process's URL cache. Made on first use on the GUI thread; lives as long as
// the application.
namespace RemoteViewNetwork {

QNetworkAccessManager* shared();

// An access manager like shared(), living on a thread of its own, for views
// that only take a decoded picture back: the transfer, the URL cache's disk
// work and the offline copies' reads stay off the GUI thread. It has its own
// URL cache folder. Called on the GUI thread; the thread and the manager end
// with the application object.
QNetworkAccessManager* pictures();

// Whether a finished reply brought an answer whose body these views take:
// any HTTP answer, whatever its status, and not one cut short by a
// transport error, a time-out or a cancellation.
bool answered(const QNetworkReply& reply);

}  // namespace RemoteViewNetwork
