#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <ostream>
#include <thread>

namespace nemora::test
{
enum class HostThread { message, audio };

inline void PrintTo (HostThread thread, std::ostream* os) { *os << (thread == HostThread::audio ? "audio" : "message"); }

/** A host's move, as automation makes it: the parameter set by its unnormalised value, without
    a gesture, from the given thread (the audio thread's move runs on a thread of its own). */
inline void moveAsHost (juce::RangedAudioParameter& parameter, float value, HostThread thread)
{
    const auto normalised = parameter.convertTo0to1 (value);

    if (thread == HostThread::audio)
        std::thread ([&parameter, normalised] { parameter.setValueNotifyingHost (normalised); }).join();
    else
        parameter.setValueNotifyingHost (normalised);
}
} // namespace nemora::test
