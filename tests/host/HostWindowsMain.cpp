// The host windows program: several instances' editors, and windows of the host and of another
// program beside them, on an Xvfb server that the program starts for itself (the display must
// be chosen before JUCE starts, and the other host tests run headless). Started again with
// "--field-window", it is that other program.

#include "HostFieldProgram.h"
#include "HostScreen.h"

#include <cstring>

int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], "--field-window") == 0)
        return nemora::host::runFieldProgram (argc, argv);

    return nemora::host::runOnOwnScreen (argc, argv, 1100, "2560x1440x24");
}
