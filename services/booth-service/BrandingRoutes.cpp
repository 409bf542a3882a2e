// The sign-in screen's branding.

#include "Branding.h"
#include "Router.h"

namespace {

// The handler keeps a reference to the context, which must outlive the route, and reads the
// branding on each request.
const RouteFamily brandingRoutes([](Router& router, ServiceContext& context) {
    router.add(QStringLiteral("GET"), Router::api(QStringLiteral("app-branding")), Access::Public,
               [&context](const Request&) { return Reply::json(Branding::current(context.store)); });
});

}  // namespace
