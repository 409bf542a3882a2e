#include "ReviewPrompt.h"

#include "Core/DebugLog.h"

namespace ReviewPrompt {

void request() { DebugLog::log(QStringLiteral("Review prompt requested; this desktop has no rating prompt")); }

}  // namespace ReviewPrompt
