#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** Escape without Shift, Ctrl or Alt: the key that closes a browser overlay. */
inline bool isPlainEscape (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return key.getKeyCode() == juce::KeyPress::escapeKey && ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
}
} // namespace quenlor
