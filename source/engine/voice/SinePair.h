#pragma once

#include "engine/dsp/DspHelpers.h"
#include "engine/voice/VoiceOscillator.h"

#if defined(__SSE2__) || defined(_M_X64)
 #define NEMORA_SSE2_PAIR 1
 #include <emmintrin.h>
#else
 #define NEMORA_SSE2_PAIR 0
#endif

/** The oscillator's two sub-oscillators stepped together with sync 0, as the running voice
    steps them: the same coupled-form recurrence and denormal flush as advanceOscillatorPhase,
    on both at once (two lanes of one register where the processor has them). A sub-oscillator
    whose previous sync was negative restarts after its first step, as the general form does. */
class SinePair
{
public:
    SinePair (const QuadratureSine& a, const QuadratureSine& b) noexcept
        : restartA (0.0 > a.lastSync), restartB (0.0 > b.lastSync)
    {
       #if NEMORA_SSE2_PAIR
        cosPair = _mm_set_pd (b.cosState, a.cosState);
        sinPair = _mm_set_pd (b.sinState, a.sinState);
        incrementPair = _mm_set_pd (b.increment, a.increment);
       #else
        cosA = a.cosState; sinA = a.sinState; kA = a.increment;
        cosB = b.cosState; sinB = b.sinState; kB = b.increment;
       #endif
    }

    /** One step of both; their outputs in single precision. */
    void step (float& outA, float& outB) noexcept
    {
       #if NEMORA_SSE2_PAIR
        const __m128d c = flush (cosPair), s = flush (sinPair);
        cosPair = _mm_sub_pd (c, _mm_mul_pd (incrementPair, s));
        sinPair = _mm_add_pd (s, _mm_mul_pd (incrementPair, cosPair));
        outA = (float) _mm_cvtsd_f64 (sinPair);
        outB = (float) _mm_cvtsd_f64 (_mm_unpackhi_pd (sinPair, sinPair));
       #else
        outA = stepOne (cosA, sinA, kA);
        outB = stepOne (cosB, sinB, kB);
       #endif

        if (restartA || restartB)
            restartAfterFirstStep();
    }

    /** step() without the flush of the states it starts from; metFlushedValue() tells whether
        the flush would have changed any of them, in which case the results are not step()'s. */
    void stepUnflushed (float& outA, float& outB) noexcept
    {
       #if NEMORA_SSE2_PAIR
        tiny = _mm_or_pd (tiny, _mm_or_pd (isTiny (cosPair), isTiny (sinPair)));
        const __m128d c = cosPair, s = sinPair;
        cosPair = _mm_sub_pd (c, _mm_mul_pd (incrementPair, s));
        sinPair = _mm_add_pd (s, _mm_mul_pd (incrementPair, cosPair));
        outA = (float) _mm_cvtsd_f64 (sinPair);
        outB = (float) _mm_cvtsd_f64 (_mm_unpackhi_pd (sinPair, sinPair));
       #else
        tiny = tiny || std::abs (cosA) <= denormalBound || std::abs (sinA) <= denormalBound
                    || std::abs (cosB) <= denormalBound || std::abs (sinB) <= denormalBound;
        outA = stepOne (cosA, sinA, kA, false);
        outB = stepOne (cosB, sinB, kB, false);
       #endif
    }

    bool metFlushedValue() const noexcept
    {
       #if NEMORA_SSE2_PAIR
        return _mm_movemask_pd (tiny) != 0;
       #else
        return tiny;
       #endif
    }

    bool restarts() const noexcept { return restartA || restartB; }

    void store (QuadratureSine& a, QuadratureSine& b) const noexcept
    {
       #if NEMORA_SSE2_PAIR
        a.cosState = _mm_cvtsd_f64 (cosPair);
        b.cosState = _mm_cvtsd_f64 (_mm_unpackhi_pd (cosPair, cosPair));
        a.sinState = _mm_cvtsd_f64 (sinPair);
        b.sinState = _mm_cvtsd_f64 (_mm_unpackhi_pd (sinPair, sinPair));
       #else
        a.cosState = cosA; a.sinState = sinA;
        b.cosState = cosB; b.sinState = sinB;
       #endif
        a.lastSync = b.lastSync = 0.0;
    }

private:
    void restartAfterFirstStep() noexcept
    {
        QuadratureSine a, b;
        store (a, b);

        for (auto [restart, sub] : { std::pair { restartA, &a }, std::pair { restartB, &b } })
        {
            if (restart)
            {
                sub->cosState = 1.0;
                sub->sinState = 0.0;
            }
        }

        *this = SinePair (a, b);
        restartA = restartB = false;
    }

   #if NEMORA_SSE2_PAIR
    static __m128d magnitude (__m128d x) noexcept
    {
        return _mm_and_pd (x, _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL)));
    }

    static __m128d flush (__m128d x) noexcept
    {
        // Keeps x where |x| is not at or below the bound (NaN included), as flushDenormal does.
        return _mm_and_pd (x, _mm_cmpnle_pd (magnitude (x), _mm_set1_pd (denormalBound)));
    }

    /** All ones where flush may change x (zeros included: it turns -0 into +0). */
    static __m128d isTiny (__m128d x) noexcept
    {
        return _mm_cmple_pd (magnitude (x), _mm_set1_pd (denormalBound));
    }

    __m128d cosPair, sinPair, incrementPair;
    __m128d tiny = _mm_setzero_pd();
   #else
    static float stepOne (double& cosState, double& sinState, double k, bool flush = true) noexcept
    {
        const double c = flush ? flushDenormal (cosState) : cosState;
        const double s = flush ? flushDenormal (sinState) : sinState;
        cosState = c - k * s;
        sinState = s + k * cosState;
        return (float) sinState;
    }

    double cosA, sinA, kA, cosB, sinB, kB;
    bool tiny = false;
   #endif

    bool restartA, restartB;
};
