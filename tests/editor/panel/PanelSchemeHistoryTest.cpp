// The panel looks the same in a scheme whether it opened in it or was switched to it, however
// often; and the tempo field shows every tempo it accepts in full.

#include "../PanelFixture.h"
#include "PanelTestSupport.h"
#include "common/CaseName.h"
#include "common/HeadlessWindow.h"
#include "common/PaintedImages.h"

using namespace nemora::test;

namespace
{
// Each call opens a separate editor in its own headless window, paints it, and closes it again, so
// scheme state carries over between calls only through the stored glb_col setting.
class PanelOpenedInAScheme : public PanelFixture
{
protected:
    /** The panel opened in a scheme, switched `switches` times, painted. */
    juce::Image paintAfter (bool openDark, int switches)
    {
        // glb_col 1 opens the editor dark and 0 opens it light.
        writeSettings ({ { "glb_col", openDark ? 1 : 0 } });
        openEditor();
        HeadlessWindow window (editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        // Ends running fades, so the painted image shows the panel at rest.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);

        for (int k = 0; k < switches; ++k)
            window.click (window.centreOf (*findById ("theme")));

        // The panel is dark exactly when it opened dark and was switched an even number of times;
        // opening light and switching 3 times gives dark.
        EXPECT_EQ (panel().isDarkTheme(), openDark == (switches % 2 == 0));
        // The image is taken before closing, while the panel is still in the window.
        auto image = paintComponent (panel());
        window.removeChildComponent (editor.get());
        closeEditor();
        return image;
    }
};
} // namespace

TEST_F (PanelOpenedInAScheme, LooksTheSameWhicheverSchemeItOpenedInAndHoweverOftenSwitched)
{
    const auto dark = paintAfter (true, 0);
    const auto light = paintAfter (false, 0);
    // The two schemes must differ by more than 10000 pixels, so a count of 0 below shows that the
    // schemes match, not that painting did nothing.
    ASSERT_GT (differingPixels (dark, light), 10000) << "the two schemes differ";

    EXPECT_EQ (differingPixels (paintAfter (true, 1), light), 0) << "dark, switched to light";
    EXPECT_EQ (differingPixels (paintAfter (false, 1), dark), 0) << "light, switched to dark";
    EXPECT_EQ (differingPixels (paintAfter (true, 2), dark), 0) << "dark, switched twice";
    EXPECT_EQ (differingPixels (paintAfter (false, 2), light), 0) << "light, switched twice";
    // Opening light and switching three times must end exactly like a panel that opened dark.
    EXPECT_EQ (differingPixels (paintAfter (false, 3), dark), 0) << "light, switched three times";
}

TEST_F (PanelFixture, TheRateCaptionAndValueKeepTheirFontsThroughSwitches)
{
    writeSettings ({ { "glb_col", 0 } });
    openEditor();
    HeadlessWindow window (editor->getWidth(), editor->getHeight());
    window.addAndMakeVisible (*editor);

    auto& rate = *panel().getKnob (param::arprate);
    // Returns the rate caption's font together with the font of the knob's value box, taken from
    // the last Label child found, or a default Font if there is none.
    auto fontsNow = [this, &rate]
    {
        juce::Font value;

        for (auto* child : rate.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
                value = box->getFont();

        return std::make_pair (panel().getKnobLabel (param::arprate)->getFont(), value);
    };

    // In the light scheme both are the 12-unit panel font in bold, as every knob's value is.
    const auto lightFonts = fontsNow();
    EXPECT_TRUE (lightFonts.first.isBold());
    EXPECT_TRUE (lightFonts.second.isBold());
    EXPECT_FLOAT_EQ (lightFonts.second.getHeight(), 12.0f);

    window.click (window.centreOf (*findById ("theme")));
    const auto darkFonts = fontsNow();
    // In the dark scheme neither the caption nor the value is bold, and the value keeps its height
    // of 12.
    EXPECT_FALSE (darkFonts.first.isBold()) << "the caption follows the scheme";
    EXPECT_FALSE (darkFonts.second.isBold());
    EXPECT_FLOAT_EQ (darkFonts.second.getHeight(), 12.0f);

    window.click (window.centreOf (*findById ("theme")));
    // Two switches must give back both fonts exactly.
    EXPECT_TRUE (fontsNow() == lightFonts);
    window.removeChildComponent (editor.get());
}

//==============================================================================
namespace
{
struct TempoCase
{
    const char* name;
    const char* typed;
};

// GoogleTest prints the parameter through this operator, so a failure shows the case name.
std::ostream& operator<< (std::ostream& out, const TempoCase& c) { return out << c.name; }

class TempoField : public PanelFixture, public ::testing::WithParamInterface<TempoCase>
{
};

/** The characters that the framework's label drawing puts into the field, as it arranges them. */
juce::String drawnText (juce::Label& label)
{
    // The text area is the label's bounds inside its border, which is the space the field's text
    // has.
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds()).toFloat();
    const auto font = label.getFont();
    const auto scale = label.getMinimumHorizontalScale();
    juce::GlyphArrangement glyphs;
    // Fits the text into at least one line, as many lines as the font height allows, and squashes
    // it down to the label's minimum horizontal scale, so the glyphs show what the field can
    // display.
    glyphs.addFittedText (font, label.getText(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          label.getJustificationType(), juce::jmax (1, (int) (area.getHeight() / font.getHeight())), scale);

    juce::String drawn;

    // Collects the arranged glyphs back into a string; a text that did not fit yields a string
    // different from the label's text.
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        drawn << juce::String::charToString (glyphs.getGlyph (i).getCharacter());

    return drawn;
}
} // namespace

TEST_P (TempoField, ShowsEveryAcceptedTempoInFull)
{
    openEditor();
    HeadlessWindow window (editor->getWidth(), editor->getHeight());
    window.addAndMakeVisible (*editor);
    auto& field = panel().getTempoLabel();
    field.showEditor();
    ASSERT_NE (field.getCurrentTextEditor(), nullptr);
    field.getCurrentTextEditor()->setText (GetParam().typed, true);
    field.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoopUntil ([&field] { return ! field.isBeingEdited(); }, patienceMs);
    ASSERT_FALSE (field.isBeingEdited());

    // The accepted tempo must be exactly the typed number.
    EXPECT_FLOAT_EQ (processor->internalBpm.load(), juce::String (GetParam().typed).getFloatValue());
    const auto typed = juce::String (GetParam().typed).getDoubleValue();
    ASSERT_TRUE (field.getText().startsWith ("No sync: ")) << field.getText();
    EXPECT_NEAR (field.getText().fromFirstOccurrenceOf (": ", false, false).getDoubleValue(), typed, 0.5) << field.getText();
    // The typed digits must appear unchanged in the field; "9999.5" must not be rounded away.
    EXPECT_TRUE (field.getText().contains (juce::String (GetParam().typed))) << "every decimal that fits is kept";
    // Spaces are ignored on both sides, so the comparison checks only that every other character
    // is drawn.
    EXPECT_EQ (drawnText (field).removeCharacters (" "), field.getText().removeCharacters (" ")) << "cut short";
    window.removeChildComponent (editor.get());
}

// Six accepted tempos, from the slowest, 0.01, up to 13781, including four- and five-digit values
// that need the most room.
INSTANTIATE_TEST_SUITE_P (Tempos, TempoField,
                          ::testing::Values (TempoCase { "Slowest", "0.01" },
                                             TempoCase { "Usual", "120.00" },
                                             TempoCase { "Fast", "999.99" },
                                             TempoCase { "FourDigits", "9999.5" },
                                             TempoCase { "TenThousand", "10000" },
                                             TempoCase { "Fastest", "13781" }),
                          CaseName {});
