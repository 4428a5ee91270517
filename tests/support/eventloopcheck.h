#pragma once
// Whether the application's own event loop ends by itself, as the program's main
// runs it.

#include <functional>

namespace eventloopcheck {

// Runs QCoreApplication::exec(), calls `action` from it, and returns whether the loop
// ended by itself (as quitting on the last window closed ends it) within a generous
// bound; at the bound the loop is ended and the result is false.
bool endsAfter(const std::function<void()>& action, int boundMs = 20000);

} // namespace eventloopcheck
