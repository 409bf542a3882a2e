#pragma once

#include <QString>

struct ServiceContext;

// Share links of uploaded captures: "<origin>/share/<code>", where the code is
// random and names one hosted media file. Opening the link serves that file
// with its content type (the guest's phone gets the capture itself).
namespace ShareLinks {

// Makes a new link for the hosted media file `mediaId`.
QString create(ServiceContext& context, const QString& mediaId);

}  // namespace ShareLinks
