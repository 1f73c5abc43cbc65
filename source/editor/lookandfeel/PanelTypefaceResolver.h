#pragma once

#include "editor/lookandfeel/PanelTypefaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** The framework finds the typeface of every font through the program-wide default
    look-and-feel, whichever component draws it: without the panel's mapping there, text in
    the default sans-serif would come out in a system font. So while any panel is open, this
    one shared object is the default: it maps the panel's typeface and nothing else, carries no
    colour scheme, and no panel draws with it (each has its own look-and-feel), so instances in
    different schemes cannot restyle each other.

    Hold it through a juce::SharedResourcePointer: the first holder installs it, and when the
    last one goes it gives the default back to the framework (unless something else has taken
    it meanwhile). */
class PanelTypefaceResolver : public juce::LookAndFeel_V4
{
public:
    PanelTypefaceResolver();
    ~PanelTypefaceResolver() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    juce::SharedResourcePointer<PanelTypefaces> panelTypefaces;

    JUCE_DECLARE_NON_COPYABLE (PanelTypefaceResolver)
};
} // namespace quenlor
