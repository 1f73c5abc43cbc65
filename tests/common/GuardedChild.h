#pragma once

#include <functional>
#include <string>

namespace nemora::test
{
/** How a guarded child process ended. */
struct ChildOutcome
{
    bool exited = false;      ///< it returned from its body (or called exit)
    int exitCode = -1;
    bool timedOut = false;    ///< it was still running at the guard's end and was killed
    int signal = 0;           ///< the signal that ended it, when one did

    std::string describe() const;
};

/** Runs `body` in a forked copy of this process, so that a regression that blocks forever or
    eats memory without end fails the test instead of hanging or swamping the machine: the child
    may grow its data by `extraDataBytes` at most (an allocation past that fails) and is killed
    after `timeoutMs`. Its exit code is what `body` returns. Keep the body to file and library
    calls: only the forking thread lives on in the child. */
ChildOutcome runGuarded (const std::function<int()>& body, int timeoutMs = 60000,
                         long long extraDataBytes = 512ll * 1024 * 1024);
} // namespace nemora::test
