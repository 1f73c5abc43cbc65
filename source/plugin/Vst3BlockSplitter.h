#pragma once

// Compiled into the VST3 wrapper only (cmake/Vst3Wrapper.cmake): it needs the VST3 SDK's
// types, which the wrapper has included before this header.

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

namespace quenlor::vst3
{
/** Walks a host block that is longer than the size the wrapper prepared for in pieces no
    longer than that size.

    The framework's VST3 wrapper hands the processor output channels in scratch storage of the
    prepared size; a host that breaks its contract with a longer block would have the
    processor write past it. Each piece sees the host's channels from its first sample on, the
    MIDI events that fall in it, and the host's position advanced to its first sample. */
class BlockSplitter
{
public:
    /** Message thread: the longest piece and room for the block's MIDI. */
    void prepare (int preparedSize)
    {
        maxPiece = std::max (1, preparedSize);
        hostEvents.ensureSize (eventRoom);
        producedEvents.ensureSize (eventRoom);
    }

    /** Runs `processPiece` (ProcessData&) on the block, in pieces when it is longer than the
        prepared size. `context` is the wrapper's copy of the host's position, which its play
        head reports; `midi` holds the block's events on entry and what the plug-in left in it
        on return. */
    template <typename FloatType, typename ProcessPiece>
    void process (Steinberg::Vst::ProcessData& data, Steinberg::Vst::ProcessContext& context, juce::MidiBuffer& midi,
                  ProcessPiece&& processPiece)
    {
        if (data.numSamples <= maxPiece)
        {
            processPiece (data);
            return;
        }

        if (! fits (data.inputs, data.numInputs) || ! fits (data.outputs, data.numOutputs))
        {
            clearOutputs<FloatType> (data);
            return;
        }

        const auto blockStart = context;
        const int total = (int) data.numSamples;
        hostEvents.swapWith (midi);
        producedEvents.clear();

        for (int start = 0; start < total; start += maxPiece)
        {
            const int length = std::min (maxPiece, total - start);
            auto piece = data;
            piece.numSamples = length;
            piece.inputs = offsetBuses<FloatType> (data.inputs, data.numInputs, start, inputBuses, inputChannels);
            piece.outputs = offsetBuses<FloatType> (data.outputs, data.numOutputs, start, outputBuses, outputChannels);
            context = advanced (blockStart, start);

            midi.clear();
            midi.addEvents (hostEvents, start, length, -start);
            processPiece (piece);
            producedEvents.addEvents (midi, 0, -1, start);
        }

        context = blockStart;
        midi.swapWith (producedEvents);
        hostEvents.clear();
        producedEvents.clear();
    }

    /** The host's position `offset` samples after `start`: the transport moves only while the
        host plays; the bar start follows the position when the metre is known. */
    static Steinberg::Vst::ProcessContext advanced (const Steinberg::Vst::ProcessContext& start, int offset) noexcept
    {
        using Context = Steinberg::Vst::ProcessContext;
        auto c = start;

        if (offset == 0 || c.sampleRate <= 0.0)
            return c;

        const double seconds = offset / c.sampleRate;

        if ((c.state & Context::kSystemTimeValid) != 0)
            c.systemTime += (Steinberg::int64) std::llround (seconds * 1.0e9);

        if ((c.state & Context::kContTimeValid) != 0)
            c.continousTimeSamples += offset;

        if ((c.state & Context::kPlaying) == 0)
            return c;

        c.projectTimeSamples += offset;

        if ((c.state & Context::kProjectTimeMusicValid) != 0 && (c.state & Context::kTempoValid) != 0)
        {
            c.projectTimeMusic += seconds * c.tempo / 60.0;

            if ((c.state & Context::kBarPositionValid) != 0 && (c.state & Context::kTimeSigValid) != 0
                && c.timeSigNumerator > 0 && c.timeSigDenominator > 0)
            {
                const double bar = 4.0 * c.timeSigNumerator / c.timeSigDenominator;
                c.barPositionMusic += std::floor ((c.projectTimeMusic - c.barPositionMusic) / bar) * bar;
            }
        }

        return c;
    }

private:
    static constexpr int maxBuses = 16, maxChannels = 64;
    static constexpr size_t eventRoom = 8192;

    /** The moved channel pointers of one direction, for either sample size. */
    struct ChannelStore
    {
        std::array<float*, maxChannels> floats {};
        std::array<double*, maxChannels> doubles {};

        template <typename FloatType>
        FloatType** get() noexcept
        {
            if constexpr (std::is_same_v<FloatType, float>)
                return floats.data();
            else
                return doubles.data();
        }
    };

    static bool fits (const Steinberg::Vst::AudioBusBuffers* buses, Steinberg::int32 numBuses) noexcept
    {
        if (numBuses > maxBuses)
            return false;

        int channels = 0;

        for (int i = 0; i < numBuses; ++i)
            channels += std::max (0, (int) buses[i].numChannels);

        return channels <= maxChannels;
    }

    template <typename FloatType>
    static FloatType**& channelsOf (Steinberg::Vst::AudioBusBuffers& bus) noexcept
    {
        if constexpr (std::is_same_v<FloatType, float>)
            return bus.channelBuffers32;
        else
            return bus.channelBuffers64;
    }

    /** Copies of the buses whose channels start `offset` samples later. */
    template <typename FloatType>
    static Steinberg::Vst::AudioBusBuffers* offsetBuses (Steinberg::Vst::AudioBusBuffers* buses, Steinberg::int32 numBuses, int offset,
                                                         std::array<Steinberg::Vst::AudioBusBuffers, maxBuses>& copies,
                                                         ChannelStore& channelStore) noexcept
    {
        if (buses == nullptr)
            return nullptr;

        FloatType** store = channelStore.template get<FloatType>();
        int used = 0;

        for (int i = 0; i < numBuses; ++i)
        {
            copies[(size_t) i] = buses[i];
            auto** source = channelsOf<FloatType> (buses[i]);

            if (source == nullptr)
                continue;

            auto** moved = store + used;

            for (int c = 0; c < buses[i].numChannels; ++c)
                moved[c] = source[c] != nullptr ? source[c] + offset : nullptr;

            channelsOf<FloatType> (copies[(size_t) i]) = moved;
            used += buses[i].numChannels;
        }

        return copies.data();
    }

    template <typename FloatType>
    static void clearOutputs (Steinberg::Vst::ProcessData& data) noexcept
    {
        for (int i = 0; data.outputs != nullptr && i < data.numOutputs; ++i)
            if (auto** channels = channelsOf<FloatType> (data.outputs[i]))
                for (int c = 0; c < data.outputs[i].numChannels; ++c)
                    if (channels[c] != nullptr)
                        std::fill (channels[c], channels[c] + data.numSamples, FloatType {});
    }

    int maxPiece = 1 << 30;
    juce::MidiBuffer hostEvents, producedEvents;
    std::array<Steinberg::Vst::AudioBusBuffers, maxBuses> inputBuses {}, outputBuses {};
    ChannelStore inputChannels, outputChannels;
};
} // namespace quenlor::vst3
