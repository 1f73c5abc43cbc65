// The steady lane kernel with four voices per AVX2 register. Only this file is compiled for
// AVX2 (see CMakeLists.txt); it runs only where the processor reports AVX2, which
// VoiceLanesCpu.cpp asks in code compiled for every x86-64 processor.
#include "engine/voice/VoiceLaneGroup.h"

#if NEMORA_AVX2_LANES && ! defined (__AVX2__)
 #error "The four-lane kernel must be compiled for AVX2 (-mavx2)"
#endif

#if NEMORA_AVX2_LANES

#include "engine/voice/VoiceLaneKernel.h"

namespace
{
// Traits the shared kernel templates are built with. D holds four voices' doubles (sine pairs and
// smoothers) and F holds their floats, so lane i of both is one voice and toD/toF move values
// between them in place.
struct Avx2Lanes
{
    static constexpr int width = 4;
    using D = __m256d;
    using F = __m128;

    // These aligned loads and stores need 32-byte-aligned addresses for D and 16-byte ones for F;
    // an unaligned pointer faults.
    static D loadD (const double* p) noexcept { return _mm256_load_pd (p); }
    static void storeD (double* p, D v) noexcept { _mm256_store_pd (p, v); }
    static D setD (double x) noexcept { return _mm256_set1_pd (x); }
    static D addD (D a, D b) noexcept { return _mm256_add_pd (a, b); }
    static D subD (D a, D b) noexcept { return _mm256_sub_pd (a, b); }
    static D mulD (D a, D b) noexcept { return _mm256_mul_pd (a, b); }
    static D divD (D a, D b) noexcept { return _mm256_div_pd (a, b); }
    static D andD (D a, D b) noexcept { return _mm256_and_pd (a, b); }
    static D andNotD (D mask, D b) noexcept { return _mm256_andnot_pd (mask, b); }
    static D orD (D a, D b) noexcept { return _mm256_or_pd (a, b); }
    // The ordered, quiet predicates are false in any lane where an operand is NaN, as scalar C++
    // comparisons are, so a NaN steers each lane as it steers a voice rendered alone.
    static D cmpLeD (D a, D b) noexcept { return _mm256_cmp_pd (a, b, _CMP_LE_OQ); }
    static D cmpGeD (D a, D b) noexcept { return _mm256_cmp_pd (a, b, _CMP_GE_OQ); }
    static D cmpGtD (D a, D b) noexcept { return _mm256_cmp_pd (a, b, _CMP_GT_OQ); }
    // Every bit but the sign bit: and-ing with it gives each lane's absolute value.
    static D absMaskD() noexcept { return _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffLL)); }
    // One bit per lane with lane 0 in bit 0, so 15 means all four lanes passed.
    static int maskD (D m) noexcept { return _mm256_movemask_pd (m); }

    static F loadF (const float* p) noexcept { return _mm_load_ps (p); }
    static void storeF (float* p, F v) noexcept { _mm_store_ps (p, v); }
    static F setF (float x) noexcept { return _mm_set1_ps (x); }
    static F addF (F a, F b) noexcept { return _mm_add_ps (a, b); }
    static F subF (F a, F b) noexcept { return _mm_sub_ps (a, b); }
    static F mulF (F a, F b) noexcept { return _mm_mul_ps (a, b); }
    static F andF (F a, F b) noexcept { return _mm_and_ps (a, b); }
    static F andNotF (F mask, F b) noexcept { return _mm_andnot_ps (mask, b); }
    static F orF (F a, F b) noexcept { return _mm_or_ps (a, b); }
    static F cmpLeF (F a, F b) noexcept { return _mm_cmp_ps (a, b, _CMP_LE_OQ); }
    static F cmpLtF (F a, F b) noexcept { return _mm_cmp_ps (a, b, _CMP_LT_OQ); }
    static F cmpGtF (F a, F b) noexcept { return _mm_cmp_ps (a, b, _CMP_GT_OQ); }
    static F cmpGeF (F a, F b) noexcept { return _mm_cmp_ps (a, b, _CMP_GE_OQ); }
    static F cmpEqF (F a, F b) noexcept { return _mm_cmp_ps (a, b, _CMP_EQ_OQ); }
    static F absMaskF() noexcept { return _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)); }
    static int maskF (F m) noexcept { return _mm_movemask_ps (m); }

    // Widening to double is exact. Narrowing rounds in the processor's current mode, as a scalar
    // (float) cast does.
    static D toD (F f) noexcept { return _mm256_cvtps_pd (f); }
    static F toF (D d) noexcept { return _mm256_cvtpd_ps (d); }
};
} // namespace

// Forwards to the kernel template shared with the two-lane form. It must run only where
// voiceLanesAvx2Available() is true, since its instructions fault elsewhere.
void runSteadyLanesAvx2 (VoiceLaneGroup* groups, int numGroups, int count) noexcept
{
    runSteadyLanes<Avx2Lanes> (groups, numGroups, count);
}

void stepMovingLanesAvx2 (VoiceLaneGroup* groups, int numGroups) noexcept
{
    runMovingLanes<Avx2Lanes> (groups, numGroups);
}

#else

// Built without the AVX2 form: voiceLanesAvx2Available() is false, so these are never called.
void runSteadyLanesAvx2 (VoiceLaneGroup*, int, int) noexcept {}
// Empty bodies keep both symbols defined, so the build links with or without the AVX2 form.
void stepMovingLanesAvx2 (VoiceLaneGroup*, int) noexcept {}

#endif
