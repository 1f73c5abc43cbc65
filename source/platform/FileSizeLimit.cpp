/*
 * Ignores SIGXFSZ for the whole process on POSIX, so a write past the file-size limit fails with
 * EFBIG instead of ending the program.
 */
#include "platform/FileSizeLimit.h"

#include <juce_core/juce_core.h>

#if ! JUCE_WINDOWS
 #include <csignal>
#endif

namespace quenlor::platform
{
void letWritesPastTheFileSizeLimitFail()
{
   #if ! JUCE_WINDOWS
    // The writers then report the EFBIG as sizeLimit.
    std::signal (SIGXFSZ, SIG_IGN);
   #endif
}
} // namespace quenlor::platform
