// The panel's typeface fits the panel's layout: painted in either colour scheme, no caption,
// switch or label text is cut short to "...", which the framework puts in place of the end
// of a text that does not fit its box even when squeezed as far as the box allows.

#include "PanelFixture.h"
#include "editor/widgets/ClickToggle.h"

#include <algorithm>
#include <vector>

using namespace nemora::test;

namespace
{
/** A software renderer that also notes every glyph drawn, in drawing order, as lines of text:
    glyphs of one font on one baseline, left to right, make one line. */
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        const auto& font = getFont();
        const juce::Point<float> at (transform.getTranslationX(), transform.getTranslationY());

        if (lines.empty() || font != lastFont || at.y != lastPosition.y || at.x < lastPosition.x
            || at.x > lastPosition.x + 2.0f * font.getHeight())
            lines.emplace_back();

        // The panel's faces number their glyphs by character.
        lines.back() += juce::String::charToString ((juce::juce_wchar) glyphNumber);
        lastFont = font;
        lastPosition = at;

        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    std::vector<juce::String> lines;

private:
    juce::Font lastFont;
    juce::Point<float> lastPosition;
};

/** The lines of text that painting does, drawn on an image of the component's size. */
std::vector<juce::String> linesPaintedBy (juce::Component& component, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, std::max (1, component.getWidth()), std::max (1, component.getHeight()), true);
    GlyphRecorder recorder (image);
    juce::Graphics g (recorder);
    paint (g);
    return recorder.lines;
}

/** Captions draw into images of their own, and the switches through their glow effect's image;
    painting them directly instead lets the recorder see their texts. */
void paintDirectly (juce::Component& component)
{
    component.setBufferedToImage (false);
    component.setComponentEffect (nullptr);

    for (auto* child : component.getChildren())
        paintDirectly (*child);
}

/** How a failure names a child of the panel. */
juce::String describe (juce::Component& child)
{
    if (auto* button = dynamic_cast<juce::Button*> (&child))
        return "button \"" + button->getButtonText() + "\" at " + child.getBounds().toString();

    if (auto* label = dynamic_cast<juce::Label*> (&child))
        return "label \"" + label->getText() + "\" at " + child.getBounds().toString();

    return "\"" + child.getComponentID() + "\" at " + child.getBounds().toString();
}

class PanelTextFit : public PanelFixture,
                     public ::testing::WithParamInterface<int>
{
public:
    /** Paints the panel and then each of its children on its own, and checks every line of text. */
    void checkNoTextIsCutShort (const char* state)
    {
        int captionsSeen = 0;

        auto check = [&] (const std::vector<juce::String>& lines, const juce::String& where)
        {
            for (const auto& line : lines)
            {
                EXPECT_FALSE (line.contains ("...")) << "\"" << line << "\" drawn by " << where << ", " << state;
                captionsSeen += line == "Reso" ? 1 : 0;
            }
        };

        check (linesPaintedBy (panel(), [this] (juce::Graphics& g) { panel().paint (g); }), "the panel");

        for (auto* child : panel().getChildren())
            if (child->isVisible())
                check (linesPaintedBy (*child, [child] (juce::Graphics& g) { child->paintEntireComponent (g, true); }),
                       describe (*child));

        EXPECT_EQ (captionsSeen, 1) << "the recorder sees the captions";
    }
};

TEST_P (PanelTextFit, NoTextIsCutShort)
{
    writeSettings ({ { "glb_col", GetParam() } });
    openEditor();
    paintDirectly (panel());
    checkNoTextIsCutShort ("as the panel opens");

    // A switch that shows "off" shows "ON" when switched on, in the same box.
    int offSwitches = 0;

    for (auto* child : panel().getChildren())
        if (auto* toggle = dynamic_cast<quenlor::ClickToggle*> (child))
            if (toggle->getButtonText() == "off")
            {
                toggle->setButtonText ("ON");
                ++offSwitches;
            }

    EXPECT_GE (offSwitches, 3);
    checkNoTextIsCutShort ("with the switches showing \"ON\"");
}

INSTANTIATE_TEST_SUITE_P (Schemes, PanelTextFit, ::testing::Values (0, 1),
                          [] (const ::testing::TestParamInfo<int>& scheme) { return scheme.param == 1 ? "Dark" : "Light"; });
} // namespace
