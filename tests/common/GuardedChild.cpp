/*
 * Runs a test body in a forked child with a cap on its data segment and a wall-clock deadline, and
 * reports how the child ended. The cap is the parent's present VmData plus the allowance. The
 * parent polls waitpid every 5 ms until the child ends or the deadline passes, then kills it.
 */
#include "common/GuardedChild.h"

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nemora::test
{
namespace
{
/** The data segment the process uses now, in bytes (VmData of /proc/self/status). */
long long currentDataBytes()
{
    // With no readable file or VmData line this stays 0, and the limit becomes the allowance
    // alone.
    long long kilobytes = 0;

    if (auto* status = std::fopen ("/proc/self/status", "r"))
    {
        char line[256];

        while (std::fgets (line, sizeof (line), status) != nullptr)
            if (std::sscanf (line, "VmData: %lld kB", &kilobytes) == 1)
                break;

        std::fclose (status);
    }

    return kilobytes * 1024;
}
} // namespace

std::string ChildOutcome::describe() const
{
    if (timedOut)
        return "the child was still running when its time was up";

    if (signal != 0)
        return std::string ("the child ended on signal ") + strsignal (signal);

    return "the child exited with " + std::to_string (exitCode);
}

ChildOutcome runGuarded (const std::function<int()>& body, int timeoutMs, long long extraDataBytes)
{
    // Measured before fork, so the child starts at this size: 100 MB in use plus the default 512
    // MB gives a 612 MB cap.
    const auto limit = (rlim_t) (currentDataBytes() + extraDataBytes);
    const auto pid = fork();

    if (pid == 0)
    {
        const rlimit data { limit, limit };
        setrlimit (RLIMIT_DATA, &data);

        // 124 tells a thrown exception apart from a returned code. _exit skips atexit handlers and
        // static destructors, so the copied parent state is not torn down in the child.
        int code = 125;

        try
        {
            code = body();
        }
        catch (...)
        {
            code = 124;
        }

        _exit (code);
    }

    ChildOutcome outcome;

    // When fork fails, the default outcome comes back: not exited, not timed out, no signal.
    if (pid < 0)
        return outcome;

    int status = 0;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (waitpid (pid, &status, WNOHANG) == 0)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            // SIGKILL cannot be caught, and the blocking waitpid then reaps the child so no zombie
            // is left.
            kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
            outcome.timedOut = true;
            return outcome;
        }

        juce::Thread::sleep (5);
    }

    // exitCode stays -1 when a signal ended the child.
    outcome.exited = WIFEXITED (status);
    outcome.exitCode = outcome.exited ? WEXITSTATUS (status) : -1;
    outcome.signal = WIFSIGNALED (status) ? WTERMSIG (status) : 0;
    return outcome;
}
} // namespace nemora::test
