#pragma once
// Waiting in GUI tests: by polling from the running event loop, never by fixed sleeps, so that a
// slow machine only takes longer.

#include <functional>

namespace curvix::test
{

/// Every how many milliseconds the helpers below look again.
inline constexpr int kPollMilliseconds = 10;

/// \brief Runs the event loop until the condition holds or the time is up; true when it holds.
/// The condition is checked first, before any event is processed.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 10000);

/// \brief Calls `step` from the running event loop every kPollMilliseconds until it returns true,
/// then stops. Returns at once; the steps run from whichever loop runs next (a modal window's too).
void pollFromLoop(std::function<bool()> step);

/// \brief Stops every poll started by pollFromLoop that is still waiting, so that a poll whose
/// window never came (the test failed first) cannot act in the next test.
void stopPolls();

} // namespace curvix::test
