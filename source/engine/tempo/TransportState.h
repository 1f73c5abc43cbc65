#pragma once

#include "engine/tempo/TempoGuard.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** The host's transport as the last block with position information left it (playing state,
    tempo, position in quarter notes and in samples), and the two tempi in force as divisors:
    the host's and the internal one. Written and read on the audio thread. */
struct TransportState
{
    bool playing = false;
    double bpm = 120.0;
    double ppq = 0.0;
    juce::int64 samples = 0;

    /** Whether the last block's play head gave a finite position in quarter notes at a usable
        tempo: only then does the position say where the host's grid stands. */
    bool positionFresh = false;

    TempoGuard hostTempo, internalTempo;

    /** Takes what the play head knows of this block (a block without position information
        leaves the transport as it was), then offers both tempi to their guards. Returns true
        when the play head gave a position. */
    bool read (juce::AudioPlayHead* playHead, double internalBpm) noexcept
    {
        bool positioned = false;
        positionFresh = false;

        if (playHead != nullptr)
        {
            if (const auto position = playHead->getPosition())
            {
                if (const auto tempo = position->getBpm())
                    bpm = *tempo;

                if (const auto time = position->getTimeInSamples())
                    samples = *time;

                if (const auto quarterNotes = position->getPpqPosition())
                {
                    ppq = *quarterNotes;
                    positionFresh = std::isfinite (ppq);
                }

                playing = position->getIsPlaying();
                positioned = true;
            }
        }

        // Tempi that arrive from outside are used as divisors only when they can divide.
        positionFresh = positionFresh && std::isfinite (bpm) && bpm > 0.0;
        hostTempo.update (bpm);
        internalTempo.update (internalBpm);
        return positioned;
    }
};
