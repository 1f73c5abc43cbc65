#pragma once

// The host's side of a VST3 process call, as a host that sends more than JUCE's own host does
// (which passes at most 2048 events a block and one point per parameter, at the block's start):
// the events and the parameter changes of one block. Needs the VST3 SDK's types that JUCE ships.
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <utility>
#include <vector>

namespace nemora::host
{
// The SDK's interfaces have no virtual destructor: an object is given back through release().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

/** The FUnknown part of the host's own objects, which live with their user. */
#define NEMORA_HOST_OBJECT                                                                         \
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override \
    {                                                                                              \
        *object = nullptr;                                                                         \
        return Steinberg::kNoInterface;                                                            \
    }                                                                                              \
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }                                   \
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

/** The events of one block, as a VST3 host hands them to the plug-in. */
class EventList final : public Steinberg::Vst::IEventList
{
public:
    NEMORA_HOST_OBJECT

    Steinberg::int32 PLUGIN_API getEventCount() override { return (Steinberg::int32) events.size(); }

    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& e) override
    {
        if (index < 0 || (size_t) index >= events.size())
            return Steinberg::kInvalidArgument;

        e = events[(size_t) index];
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& e) override
    {
        events.push_back (e);
        return Steinberg::kResultOk;
    }

    std::vector<Steinberg::Vst::Event> events;
};

/** One parameter's points in a block, each at its own sample. */
class ParameterPoints final : public Steinberg::Vst::IParamValueQueue
{
public:
    NEMORA_HOST_OBJECT

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32) points.size(); }

    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset, Steinberg::Vst::ParamValue& value) override
    {
        if (index < 0 || (size_t) index >= points.size())
            return Steinberg::kInvalidArgument;

        offset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32&) override
    {
        return Steinberg::kNotImplemented;
    }

    Steinberg::Vst::ParamID id = 0;
    std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
};

/** The parameter changes of one block: the queues that hold points. */
class ParameterChangeList final : public Steinberg::Vst::IParameterChanges
{
public:
    NEMORA_HOST_OBJECT

    explicit ParameterChangeList (std::vector<ParameterPoints>& queuesToSend) : queues (queuesToSend) {}

    Steinberg::int32 PLUGIN_API getParameterCount() override
    {
        int count = 0;

        for (auto& queue : queues)
            count += queue.points.empty() ? 0 : 1;

        return count;
    }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        for (auto& queue : queues)
            if (! queue.points.empty() && index-- == 0)
                return &queue;

        return nullptr;
    }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&, Steinberg::int32&) override
    {
        return nullptr;
    }

private:
    std::vector<ParameterPoints>& queues;
};

#undef NEMORA_HOST_OBJECT
#pragma GCC diagnostic pop
} // namespace nemora::host
