// The steady lane kernel with two voices per SSE2 register (every x86-64 processor has SSE2).
#include "engine/voice/VoiceLaneGroup.h"

#if NEMORA_LANE_KERNELS

#include "engine/voice/VoiceLaneKernel.h"

namespace
{
// The same operations with two lanes. D is two doubles, and F is a four-float register of which
// only the low two matter, so lane i of both stays one voice.
struct Sse2Lanes
{
    static constexpr int width = 2;
    using D = __m128d;
    using F = __m128;   // the two low lanes are used

    // D pointers need 16-byte alignment here.
    static D loadD (const double* p) noexcept { return _mm_load_pd (p); }
    static void storeD (double* p, D v) noexcept { _mm_store_pd (p, v); }
    static D setD (double x) noexcept { return _mm_set1_pd (x); }
    static D addD (D a, D b) noexcept { return _mm_add_pd (a, b); }
    static D subD (D a, D b) noexcept { return _mm_sub_pd (a, b); }
    static D mulD (D a, D b) noexcept { return _mm_mul_pd (a, b); }
    static D divD (D a, D b) noexcept { return _mm_div_pd (a, b); }
    static D andD (D a, D b) noexcept { return _mm_and_pd (a, b); }
    static D andNotD (D mask, D b) noexcept { return _mm_andnot_pd (mask, b); }
    static D orD (D a, D b) noexcept { return _mm_or_pd (a, b); }
    // These SSE2 predicates are false in a lane holding a NaN, matching scalar comparisons.
    static D cmpLeD (D a, D b) noexcept { return _mm_cmple_pd (a, b); }
    static D cmpGeD (D a, D b) noexcept { return _mm_cmpge_pd (a, b); }
    static D cmpGtD (D a, D b) noexcept { return _mm_cmpgt_pd (a, b); }
    static D absMaskD() noexcept { return _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL)); }
    static int maskD (D m) noexcept { return _mm_movemask_pd (m); }

    // Two floats move as one 8-byte double, so only the lanes in use are read or written, with no
    // 16-byte alignment. The load zeroes the upper two floats.
    static F loadF (const float* p) noexcept { return _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p))); }
    static void storeF (float* p, F v) noexcept { _mm_store_sd (reinterpret_cast<double*> (p), _mm_castps_pd (v)); }
    static F setF (float x) noexcept { return _mm_set1_ps (x); }
    static F addF (F a, F b) noexcept { return _mm_add_ps (a, b); }
    static F subF (F a, F b) noexcept { return _mm_sub_ps (a, b); }
    static F mulF (F a, F b) noexcept { return _mm_mul_ps (a, b); }
    static F andF (F a, F b) noexcept { return _mm_and_ps (a, b); }
    static F andNotF (F mask, F b) noexcept { return _mm_andnot_ps (mask, b); }
    static F orF (F a, F b) noexcept { return _mm_or_ps (a, b); }
    static F cmpLeF (F a, F b) noexcept { return _mm_cmple_ps (a, b); }
    static F cmpLtF (F a, F b) noexcept { return _mm_cmplt_ps (a, b); }
    static F cmpGtF (F a, F b) noexcept { return _mm_cmpgt_ps (a, b); }
    static F cmpGeF (F a, F b) noexcept { return _mm_cmpge_ps (a, b); }
    static F cmpEqF (F a, F b) noexcept { return _mm_cmpeq_ps (a, b); }
    static F absMaskF() noexcept { return _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)); }
    // The upper two float lanes belong to no voice; their zeros can still pass a test such as
    // cmpEqF against zero. Only bits 0 and 1 count, and 3 means both lanes passed.
    static int maskF (F m) noexcept { return _mm_movemask_ps (m) & 3; }

    static D toD (F f) noexcept { return _mm_cvtps_pd (f); }
    // Fills the two low floats and zeroes the upper pair, rounding as a scalar (float) cast does.
    static F toF (D d) noexcept { return _mm_cvtpd_ps (d); }
};
} // namespace

// The two-lane entry point, which any x86-64 processor can run.
void runSteadyLanesSse2 (VoiceLaneGroup* groups, int numGroups, int count) noexcept
{
    runSteadyLanes<Sse2Lanes> (groups, numGroups, count);
}

void stepMovingLanesSse2 (VoiceLaneGroup* groups, int numGroups) noexcept
{
    runMovingLanes<Sse2Lanes> (groups, numGroups);
}

#else

// Built without the kernels: the renderer's lane width is 0, so these are never called.
void runSteadyLanesSse2 (VoiceLaneGroup*, int, int) noexcept {}
// As with the four-lane stubs, these keep the symbols defined for the linker.
void stepMovingLanesSse2 (VoiceLaneGroup*, int) noexcept {}

#endif
