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

// Whether a finished reply brought an answer whose body these views take:
// any HTTP answer, whatever its status, and not one cut short by a
// transport error, a time-out or a cancellation.
bool answered(const QNetworkReply& reply);

}  // namespace RemoteViewNetwork
