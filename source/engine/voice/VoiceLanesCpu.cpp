// Which form of the lane kernels the processor can run. Compiled for every x86-64 processor,
// apart from the AVX2 kernel, so that asking never runs an instruction the processor lacks.
#include "engine/voice/VoiceLaneGroup.h"

bool voiceLanesAvx2Available() noexcept
{
   #if NEMORA_AVX2_LANES
    // The compiler's run-time check also asks whether the system saves the AVX registers.
    return __builtin_cpu_supports ("avx2") != 0;
   #else
    return false;
   #endif
}
