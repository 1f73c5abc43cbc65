#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** A small text button that draws an icon at its left: the toolbar's undo and redo buttons. */
class ClickUndo : public juce::TextButton
{
public:
    enum class Icon
    {
        undo,
        redo
    };

    explicit ClickUndo (Icon shape);

    void paint (juce::Graphics& g) override;

    /** The icon's outline on a 24 x 24 grid: a chevron pointing left at (4, 7), a line right
        along y = 7, a half circle down to y = 17 and a line back left to x = 8, stroked 1.5
        wide with round ends. The redo icon is its mirror image. */
    static juce::Path makeIcon (Icon shape);

    juce::Path icon;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickUndo)
};
} // namespace quenlor
