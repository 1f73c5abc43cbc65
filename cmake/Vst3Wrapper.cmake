# The VST3 target compiles JUCE 7.0.5's VST3 wrapper with four changes:
# - a host block longer than the size the host prepared with is processed in pieces of that size
#   (plugin/Vst3BlockSplitter.h). The wrapper's output channels live in scratch storage of the
#   prepared size, so such a block had the processor write past it and corrupt the heap;
# - the host's automation points inside a block act at their own samples: the wrapper set every
#   parameter to its last point's value before the block, so that a long block's automation
#   moved in steps of the block. The splitter keeps the block's points, cuts a block whose
#   automation moves inside it at the processor's control grid, and starts each piece from the
#   automation's value at its first sample (plugin/Vst3ParameterQueues.h);
# - on Linux, closing one editor takes out only its own registration of the host's run loop
#   (below), so the other open editors keep their timers and input;
# - the "Bypass" switch it adds reads typed text as the processor's parameters do (below).
# The wrapper is copied from the JUCE modules at configure time and edited at ten places; a JUCE
# whose wrapper no longer has them stops the configuration, so that the changes are looked at
# again.
include("${CMAKE_CURRENT_LIST_DIR}/CheckedEdit.cmake")

function(nemora_use_pieced_vst3_wrapper vst3_target)
    set(client "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(original "${client}/VST3/juce_VST3_Wrapper.cpp")
    file(READ "${original}" wrapper)

    macro(nemora_wrapper_edit from to)
        nemora_checked_edit(wrapper "${from}" "${to}" cmake/Vst3Wrapper.cmake)
    endmacro()

    nemora_wrapper_edit("#include <juce_audio_processors/format_types/juce_VST3Common.h>\n"
                        "#include <juce_audio_processors/format_types/juce_VST3Common.h>\n#include \"plugin/Vst3BlockSplitter.h\"\n")
    nemora_wrapper_edit("        bufferMapper.prepare (bufferSize);\n"
                        "        bufferMapper.prepare (bufferSize);\n        blockSplitter.prepare (bufferSize, midiBuffer, p);\n")
    nemora_wrapper_edit("processAudio<float>  (data);"
                        "blockSplitter.process<float> (data, processContext, midiBuffer, [this] (Vst::ProcessData& piece) { processAudio<float> (piece); });")
    nemora_wrapper_edit("processAudio<double> (data);"
                        "blockSplitter.process<double> (data, processContext, midiBuffer, [this] (Vst::ProcessData& piece) { processAudio<double> (piece); });")
    nemora_wrapper_edit("    ClientBufferMapper bufferMapper;\n"
                        "    ClientBufferMapper bufferMapper;\n    quenlor::vst3::BlockSplitter blockSplitter { setValueAndNotifyIfChanged };\n")

    # The block's points are kept for the pieces, not applied at its start; when the process
    # call ends, each parameter stands at its last point, as the framework left it.
    nemora_wrapper_edit("setValueAndNotifyIfChanged (*param, (float) change->value);"
                        "blockSplitter.addParameterChanges (*paramQueue, *param);")
    nemora_wrapper_edit("        if (data.inputParameterChanges != nullptr)\n"
                        "        const auto blockScope = blockSplitter.startBlock();\n\n        if (data.inputParameterChanges != nullptr)\n")

    # Linux: every open editor registers the host's run loop once in a multiset, and a host
    # may hand all editors the same run loop (JUCE's own hosting does). Erasing by value took
    # out every editor's entry, so closing one editor stopped the timers and input of all the
    # others; a closing editor now takes out its own entry only.
    nemora_wrapper_edit("hostRunLoops.erase (runLoop);"
                        "const auto entry = hostRunLoops.find (runLoop); if (entry != hostRunLoops.end()) hostRunLoops.erase (entry);")

    # The wrapper's own "Bypass" switch reads typed text as the processor's parameters do
    # (plugin/BypassParameter.h): the framework's took any text it did not know as off and any
    # number but 0 as on. Its ID, name, default and texts stay the framework's.
    nemora_wrapper_edit("#include <juce_audio_processors/utilities/juce_FlagCache.h>\n"
                        "#include <juce_audio_processors/utilities/juce_FlagCache.h>\n#include \"plugin/BypassParameter.h\"\n")
    nemora_wrapper_edit("ownedBypassParameter.reset (new AudioParameterBool (\"byps\", \"Bypass\", false));"
                        "ownedBypassParameter.reset (new quenlor::vst3::BypassParameter());")

    # The copy lives elsewhere: its includes of the wrapper's neighbours become absolute.
    string(REPLACE "#include \"../utility/" "#include \"${client}/utility/" wrapper "${wrapper}")

    set(generated "${CMAKE_CURRENT_BINARY_DIR}/generated/juce_VST3_Wrapper_pieced.cpp")
    nemora_write_generated("${generated}" "${wrapper}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

    set_source_files_properties("${client}/juce_audio_plugin_client_VST3.cpp" PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${vst3_target} PRIVATE "${generated}")
endfunction()
