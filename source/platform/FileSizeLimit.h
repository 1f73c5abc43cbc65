#pragma once

namespace quenlor::platform
{
/** Makes a write past the process's file-size limit (ulimit -f) fail with an error the program
    reports, instead of ending the program with SIGXFSZ. For a program of our own only: a
    plug-in leaves its host's signal handling alone. */
void letWritesPastTheFileSizeLimitFail();
} // namespace quenlor::platform
