#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** A label whose message must be read whole: a text that fits on one line is drawn by the
    look-and-feel as any label is; a longer one is wrapped onto as many lines as it needs (between
    words where it can, inside a word that is longer than a line), never squeezed or cut short.
    Its owner gives it the height that getHeightForWidth asks for. */
class MessageLabel : public juce::Label
{
public:
    /** The height that shows the whole text at `width`: `oneLineHeight` for a text that fits on
        one line, more for a wrapped one. */
    int getHeightForWidth (int width, int oneLineHeight);

    void paint (juce::Graphics& g) override;

private:
    bool fitsOnOneLine (float textWidth);
    juce::GlyphArrangement wrapText (juce::Rectangle<float> textArea);
};
} // namespace quenlor
