#pragma once

// The desktop has no store rating prompt to ask for: a request only leaves
// one line in the debug log. Whether a prompt shows is the system's call, so
// callers never learn what happened.
namespace ReviewPrompt {

void request();

}  // namespace ReviewPrompt
