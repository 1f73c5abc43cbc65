#pragma once

// Compiled into the VST3 wrapper only (cmake/Vst3Wrapper.cmake): it needs the VST3 SDK's
// types, which the wrapper has included before this header.

#include "plugin/ControlGrid.h"
#include "plugin/Vst3ParameterQueues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

#if JucePlugin_ProducesMidiOutput
 #error "The block splitter drops what the plug-in leaves in the MIDI buffer, which a plug-in that sends MIDI to the host needs kept"
#endif

namespace quenlor::vst3
{
/** Walks a host block in pieces: a block longer than the size the wrapper prepared for in
    pieces no longer than that size, and a block whose automation moves inside it in pieces cut
    at the processor's control grid.

    The framework's VST3 wrapper hands the processor output channels in scratch storage of the
    prepared size; a host that breaks its contract with a longer block would have the processor
    write past it. Each piece sees the host's channels from its first sample on, the MIDI events
    that fall in it, and the host's position advanced to its first sample.

    The parameters the host automates in the block start each piece at their automation's value
    at its first sample (Vst3ParameterQueues.h), so that the processor, which reads them at its
    grid points, reads each at its own sample, however long the host's block. At the block's end
    they stand at their last values, as the framework left them.

    It never takes memory on the audio thread, however many events a block holds: the wrapper's
    buffer keeps its own storage, and the pieces' events go to storage of a fixed room reserved
    at prepare. A piece whose events would not fit ends before the sample of the first that does
    not; should one sample's events alone not fit, those left over follow at the next sample.
    (An event larger than the whole room, which only a system-exclusive dump can be, and which
    the instrument does not read, is left out.) */
class BlockSplitter
{
public:
    /** `setter`: how the wrapper sets a parameter to the host's automation. */
    explicit BlockSplitter (ParameterQueues::Setter setter) noexcept : queues (setter) {}

    /** Message thread: the longest piece, the pieces' room, as much room for the wrapper's own
        buffer, which the host's events are written to, and room for the automation of
        `maxParameters` parameters. `grid`, when there is one, says where the pieces of a block
        with moving automation are cut. */
    void prepare (int preparedSize, juce::MidiBuffer& wrapperEvents, const ControlGrid* grid, int maxParameters)
    {
        maxPiece = std::max (1, preparedSize);
        blockEvents.ensureSize (pieceEventRoom);
        wrapperEvents.ensureSize (pieceEventRoom);
        controlGrid = grid;
        queues.prepare (maxParameters);
    }

    /** The same for the wrapper's processor: its own parameters, and the wrapper's bypass and
        program parameters. */
    void prepare (int preparedSize, juce::MidiBuffer& wrapperEvents, const juce::AudioProcessor& processor)
    {
        prepare (preparedSize, wrapperEvents, dynamic_cast<const ControlGrid*> (&processor), processor.getParameters().size() + 2);
    }

    /** Keeps the host's changes of one block while it lives; when it ends, every parameter
        the host changed stands at its last value. */
    class BlockScope
    {
    public:
        explicit BlockScope (ParameterQueues& q) noexcept : queues (q) {}
        ~BlockScope() { queues.endBlock(); }

        BlockScope (const BlockScope&) = delete;
        BlockScope& operator= (const BlockScope&) = delete;

    private:
        ParameterQueues& queues;
    };

    /** Audio thread, at the start of the wrapper's process call, which the scope lasts. */
    [[nodiscard]] BlockScope startBlock() noexcept { return BlockScope { queues }; }

    /** Audio thread, within a BlockScope: the host's points for `parameter` in this block. */
    void addParameterChanges (Steinberg::Vst::IParamValueQueue& queue, juce::AudioProcessorParameter& parameter) noexcept
    {
        queues.add (queue, parameter);
    }

    /** Runs `processPiece` (ProcessData&) on the block, in pieces when it is longer than the
        prepared size or its automation moves inside it. `context` is the wrapper's copy of the
        host's position, which its play head reports; `midi` holds the block's events on entry,
        and on return what the plug-in left in it, or nothing when the block went in pieces. */
    template <typename FloatType, typename ProcessPiece>
    void process (Steinberg::Vst::ProcessData& data, Steinberg::Vst::ProcessContext& context, juce::MidiBuffer& midi,
                  ProcessPiece&& processPiece)
    {
        const bool cutAtGrid = controlGrid != nullptr && queues.moveInsideTheBlock() && fitsInPieces (data);

        if (data.numSamples <= maxPiece && ! cutAtGrid)
        {
            queues.setValuesAt (0);
            processPiece (data);
            return;
        }

        if (! fitsInPieces (data))
        {
            clearOutputs<FloatType> (data);
            return;
        }

        // The block's events stay in the wrapper's storage, which moves here; the wrapper's
        // buffer takes each piece's events in the reserved room.
        blockEvents.swapWith (midi);
        constexpr auto room = pieceEventRoom;

        const auto blockStart = context;
        const int total = (int) data.numSamples;
        auto next = blockEvents.cbegin();
        const auto last = blockEvents.cend();

        for (int start = 0; start < total;)
        {
            // The grid moves on with every piece the processor takes.
            int end = std::min (total, start + maxPiece);

            if (cutAtGrid)
                end = std::min (end, start + controlGrid->samplesToNextControlPoint());

            const auto cut = cutPiece (next, last, start, end, room);
            midi.clear();

            for (int i = 0; i < cut.numEvents; ++i, ++next)
            {
                const auto event = *next;

                if (storedSize (event.numBytes) <= room)
                    midi.addEvent (event.data, event.numBytes, std::max (0, event.samplePosition - start));
            }

            auto piece = data;
            piece.numSamples = cut.end - start;
            piece.inputs = offsetBuses<FloatType> (data.inputs, data.numInputs, start, inputBuses, inputChannels);
            piece.outputs = offsetBuses<FloatType> (data.outputs, data.numOutputs, start, outputBuses, outputChannels);
            context = advanced (blockStart, start);
            queues.setValuesAt (start);
            processPiece (piece);
            start = cut.end;
        }

        // Each storage back where it belongs, both empty.
        context = blockStart;
        midi.clear();
        midi.swapWith (blockEvents);
        midi.clear();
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

    /** The bytes an event takes in a MidiBuffer: its sample position, its size and its data. */
    static size_t storedSize (int numBytes) noexcept
    {
        return sizeof (int32_t) + sizeof (uint16_t) + (size_t) std::max (0, numBytes);
    }

    struct Cut
    {
        int end;          // the piece ends before this sample
        int numEvents;    // the events it takes from the next one on (left-out ones included)
    };

    /** The piece from `start`: up to `end`, with the events that fall in it, as far as they fit
        in `room` bytes. Events still waiting from an earlier sample count as at `start`. */
    static Cut cutPiece (juce::MidiBufferIterator next, juce::MidiBufferIterator last, int start, int end, size_t room) noexcept
    {
        size_t used = 0;
        int taken = 0, takenBeforeSample = 0, sample = start;

        for (; next != last; ++next)
        {
            const auto event = *next;
            const int at = std::max (start, event.samplePosition);

            if (at >= end)
                break;

            if (at > sample)
            {
                sample = at;
                takenBeforeSample = taken;
            }

            const auto size = storedSize (event.numBytes);

            if (size > room)
            {
                ++taken; // passed over
                continue;
            }

            if (used + size > room)
                return at > start ? Cut { at, takenBeforeSample } : Cut { start + 1, taken };

            used += size;
            ++taken;
        }

        return { end, taken };
    }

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

    /** Whether the pieces' copies of the buses hold the block's. */
    static bool fitsInPieces (const Steinberg::Vst::ProcessData& data) noexcept
    {
        return fits (data.inputs, data.numInputs) && fits (data.outputs, data.numOutputs);
    }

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
    const ControlGrid* controlGrid = nullptr;
    ParameterQueues queues;

    /** Between blocks: the reserved room, which each piece's events go to. While a block goes
        in pieces: the block's events, in the wrapper's storage. */
    juce::MidiBuffer blockEvents;

    std::array<Steinberg::Vst::AudioBusBuffers, maxBuses> inputBuses {}, outputBuses {};
    ChannelStore inputChannels, outputChannels;
};
} // namespace quenlor::vst3
