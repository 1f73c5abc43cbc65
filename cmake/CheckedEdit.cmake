# Helpers for the JUCE sources that the build copies and edits at configure time.

# Replaces `from` with `to` in the variable named `text_var`, where `from` must occur exactly
# once: a JUCE whose source no longer has it stops the configuration, so that the edit is looked
# at again (`where` names the CMake file that makes it).
function(nemora_checked_edit text_var from to where)
    string(FIND "${${text_var}}" "${from}" first)
    string(FIND "${${text_var}}" "${from}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "This JUCE differs from 7.0.5; look again at ${where} (${from})")
    endif()
    string(REPLACE "${from}" "${to}" edited "${${text_var}}")
    set(${text_var} "${edited}" PARENT_SCOPE)
endfunction()

# Writes `content` to `path`, touching the file only when its content changes, so that a
# reconfiguration does not rebuild what depends on it.
function(nemora_write_generated path content)
    file(WRITE "${path}.new" "${content}")
    configure_file("${path}.new" "${path}" COPYONLY)
endfunction()
