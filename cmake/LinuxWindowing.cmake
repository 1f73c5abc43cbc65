# On Linux the shared code compiles JUCE 7.0.5's gui_basics module with one change to its X11
# windowing: each embedded window keeps the screen position of its own parent window.
#
# A plug-in's editor is a window embedded in a window of the host. JUCE works out where such a
# window lies on the screen from the position of its parent, but keeps that position once for
# the whole process, taken from whichever embedded window last looked it up. With two editors
# of the plug-in open in one host, both are then taken to lie at the same place, and the one in
# front catches every hover and wheel event meant for the other: its knobs turned under the
# other's pointer, and its tooltips showed over the other panel in its own colours.
#
# The module's unity source and its windowing file are copied from the JUCE modules at configure
# time and edited at three places; a JUCE whose windowing no longer has them stops the
# configuration, so that the change is looked at again.
include("${CMAKE_CURRENT_LIST_DIR}/CheckedEdit.cmake")

function(nemora_use_own_parent_positions shared_code_target)
    if(NOT CMAKE_SYSTEM_NAME MATCHES "Linux|BSD")
        return()
    endif()

    set(module "${JUCE_MODULES_DIR}/juce_gui_basics")
    set(original "${module}/native/juce_linux_Windowing.cpp")
    file(READ "${original}" windowing)

    macro(nemora_windowing_edit from to)
        nemora_checked_edit(windowing "${from}" "${to}" cmake/LinuxWindowing.cmake)
    endmacro()

    nemora_windowing_edit("        auto physicalParentPosition = XWindowSystem::getInstance()->getPhysicalParentScreenPosition();\n"
                          "        auto physicalParentPosition = physicalParentScreenPosition;\n")
    nemora_windowing_edit("        auto physicalBounds = XWindowSystem::getInstance()->getWindowBounds (windowH, parentWindow);\n"
                          "        auto physicalBounds = XWindowSystem::getInstance()->getWindowBounds (windowH, parentWindow);\n\n        if (parentWindow != 0)\n            physicalParentScreenPosition = XWindowSystem::getInstance()->getPhysicalParentScreenPosition();\n")
    nemora_windowing_edit("    ::Window windowH = {}, parentWindow = {};\n"
                          "    ::Window windowH = {}, parentWindow = {};\n    Point<int> physicalParentScreenPosition;\n")

    set(generated_dir "${CMAKE_CURRENT_BINARY_DIR}/generated")
    set(generated_windowing "${generated_dir}/juce_linux_Windowing_own_parent_positions.cpp")
    nemora_write_generated("${generated_windowing}" "${windowing}")

    # The module's unity source, with its includes made absolute and the edited windowing in
    # place of the original.
    set(unity_original "${module}/juce_gui_basics.cpp")
    file(READ "${unity_original}" unity)
    set(windowing_include "#include \"native/juce_linux_Windowing.cpp\"")
    string(FIND "${unity}" "${windowing_include}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "The gui_basics module of this JUCE differs from 7.0.5's; look again at cmake/LinuxWindowing.cmake")
    endif()
    string(REPLACE "${windowing_include}" "#include \"${generated_windowing}\"" unity "${unity}")
    string(REGEX REPLACE "#include \"([^/\"][^\"]*)\"" "#include \"${module}/\\1\"" unity "${unity}")

    set(generated_unity "${generated_dir}/juce_gui_basics_own_parent_positions.cpp")
    nemora_write_generated("${generated_unity}" "${unity}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" "${unity_original}")

    set_source_files_properties("${unity_original}" PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${shared_code_target} PRIVATE "${generated_unity}")
endfunction()
