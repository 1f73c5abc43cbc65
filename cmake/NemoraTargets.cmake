# Helpers for the executables that link the plug-in's shared code (tests, tools, benchmarks).
#
# The shared-code target "Nemora" links the JUCE modules privately, so their sources are
# compiled into it exactly once. A consumer takes the same include directories and compile
# definitions (the JUCE module flags among them) from it, without compiling JUCE again.
function(nemora_use_shared_code target)
    target_link_libraries(${target} PRIVATE Nemora juce::juce_recommended_config_flags)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Nemora,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Nemora,COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE ${NEMORA_WARNING_FLAGS})
endfunction()
