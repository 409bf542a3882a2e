// The web origin's own pages: the sign-in page the app probes for reachability.

#include "Router.h"

namespace {

const RouteFamily webPageRoutes([](Router& router, ServiceContext&) {
    router.add(QStringLiteral("GET"), QStringLiteral("/login"), Access::Public, [](const Request&) {
        Reply reply;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Booth service</title></head>"
                     "<body><h1>Booth service</h1><p>Sign in from the booth app.</p></body></html>\n";
        return reply;
    });
});

}  // namespace
