#include "Platform/GstSupport.h"

#include <mutex>

namespace GstSupport {

void ensureInitialized() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

QString errorText(const GError* error) {
    return error && error->message ? QString::fromUtf8(error->message) : QString();
}

}  // namespace GstSupport
