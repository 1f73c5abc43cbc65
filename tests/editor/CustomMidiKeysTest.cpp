// The on-screen keyboard's overlays, compared with the framework's own drawing beneath them.

#include "common/CaseName.h"
#include "common/HeadlessWindow.h"
#include "common/PaintedImages.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"
#include "editor/widgets/CustomMidiKeys.h"
#include "plugin/RarorAvezaAudioProcessor.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace nemora::test;

namespace
{
bool isBlackKey (int key)
{
    const auto pitchClass = key % 12;
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

/** The panel's keyboard next to a plain framework keyboard of the same range and size. */
class KeyboardFixture : public ::testing::Test
{
protected:
    quenlor::OrlithLookAndFeel_V2 laf;
    juce::MidiKeyboardState state;
    CustomMidiKeys keys { state };
    juce::MidiKeyboardComponent plain { state, juce::KeyboardComponentBase::horizontalKeyboard };

    void SetUp() override
    {
        for (auto* keyboard : { static_cast<juce::MidiKeyboardComponent*> (&keys), &plain })
        {
            keyboard->setLookAndFeel (&laf);
            keyboard->setAvailableRange (24, 110);
            keyboard->setScrollButtonsVisible (false);
            keyboard->setKeyWidth (776.0f / 51.0f);   // the 51 white keys of 24..110 fill the width
            keyboard->setBounds (0, 0, 776, 29);
        }
    }

    void TearDown() override
    {
        keys.setLookAndFeel (nullptr);
        plain.setLookAndFeel (nullptr);
    }

    /** A point drawn by `key` alone: a black key's centre, or a part of a white key that no
        black key covers, away from the frame, the shadow and the note names. */
    juce::Point<int> pointOwnedBy (int key) const
    {
        const auto area = keys.getRectangleForKey (key);

        if (isBlackKey (key))
            return area.getCentre().toInt();

        for (int y = 7; y < 14; ++y)
            for (int x = (int) area.getX() + 2; x < (int) area.getRight() - 1; ++x)
            {
                // A pixel that no neighbour's rectangle touches, not even at its edge.
                const juce::Rectangle<float> pixel ((float) x - 1.0f, (float) y - 1.0f, 3.0f, 3.0f);
                if (! keys.getRectangleForKey (key - 1).intersects (pixel) && ! keys.getRectangleForKey (key + 1).intersects (pixel))
                    return { x, y };
            }

        return area.getCentre().toInt();
    }

    /** The plain keyboard's pixel with the tints of every key whose rectangle holds it, in key
        order, then the red highlight. */
    juce::Colour expectedAt (const juce::Image& plainImage, juce::Point<int> p) const
    {
        auto colour = plainImage.getPixelAt (p.x, p.y);
        const auto centre = p.toFloat() + juce::Point<float> (0.5f, 0.5f);

        for (int key = keys.getRangeStart(); key <= keys.getRangeEnd(); ++key)
        {
            if (! keys.getRectangleForKey (key).contains (centre))
                continue;
            if (key < 36 || key > 95)
                colour = colour.overlaidWith (juce::Colour (CustomMidiKeys::dimColour));
            if (isBlackKey (key))
                colour = colour.overlaidWith (juce::Colour (CustomMidiKeys::shadeColour));
        }

        if (keys.getRectangleForKey (keys.highlightedKey).contains (centre))
            colour = colour.overlaidWith (juce::Colour (CustomMidiKeys::highlightColour));

        return colour;
    }
};

struct KeyCase
{
    const char* name;
    int key;
    bool changed;   // whether the overlays change the key at all
};

void PrintTo (const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyOverlayTest : public KeyboardFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P (KeyOverlayTest, TintsTheRightKeys)
{
    const auto& c = GetParam();
    const auto custom = paintComponent (keys);
    const auto reference = paintComponent (plain);
    const auto p = pointOwnedBy (c.key);

    EXPECT_TRUE (coloursNear (custom.getPixelAt (p.x, p.y), expectedAt (reference, p), 3))
        << "at " << p.x << "," << p.y << ": " << custom.getPixelAt (p.x, p.y).toDisplayString (true)
        << " expected " << expectedAt (reference, p).toDisplayString (true);
    EXPECT_EQ (! coloursNear (custom.getPixelAt (p.x, p.y), reference.getPixelAt (p.x, p.y), 3), c.changed);
}

INSTANTIATE_TEST_SUITE_P (Keyboard, KeyOverlayTest,
    ::testing::Values (KeyCase { "LowWhiteKeyDimmed", 26, true },
                       KeyCase { "LowBlackKeyDimmedAndShaded", 34, true },
                       KeyCase { "LastDimmedBelowTheRange", 35, true },
                       KeyCase { "FirstPlainWhiteKey", 36, false },
                       KeyCase { "PlainWhiteKey", 62, false },
                       KeyCase { "BlackKeyInsideOnlyShaded", 61, true },
                       KeyCase { "LastPlainKey", 95, false },
                       KeyCase { "HighlightedKeyDimmedAndRed", 96, true },
                       KeyCase { "HighBlackKey", 106, true },
                       KeyCase { "TopKey", 110, true }),
    CaseName());

TEST_F (KeyboardFixture, HighlightFollowsTheKeyAndIsRed)
{
    keys.highlightedKey = 60;
    const auto custom = paintComponent (keys);
    const auto reference = paintComponent (plain);
    const auto p = pointOwnedBy (60);

    const auto pixel = custom.getPixelAt (p.x, p.y);
    EXPECT_TRUE (coloursNear (pixel, juce::Colours::white.overlaidWith (juce::Colour (CustomMidiKeys::highlightColour)), 3));
    EXPECT_GT (pixel.getRed(), pixel.getGreen() + 40);

    const auto q = pointOwnedBy (96);   // no longer highlighted: dimmed grey only
    EXPECT_TRUE (coloursNear (custom.getPixelAt (q.x, q.y), expectedAt (reference, q), 3));
    EXPECT_NEAR (custom.getPixelAt (q.x, q.y).getRed(), custom.getPixelAt (q.x, q.y).getGreen(), 2);
}

TEST_F (KeyboardFixture, TheFramesInnerHalfLinesTheEnds)
{
    // The frame's rectangle reaches one pixel past the sides and two past the top and the
    // bottom, so of its two-pixel line only the side columns fall inside.
    const auto image = paintComponent (keys);
    const auto reference = paintComponent (plain);
    const auto frame = juce::Colour (CustomMidiKeys::frameColour);

    for (int y = 0; y < 29; ++y)
    {
        EXPECT_TRUE (coloursNear (image.getPixelAt (0, y), frame, 3)) << "left, y " << y;
        EXPECT_TRUE (coloursNear (image.getPixelAt (775, y), frame, 3)) << "right, y " << y;
    }

    const auto p = pointOwnedBy (62);
    EXPECT_EQ (image.getPixelAt (p.x, 0), reference.getPixelAt (p.x, 0));
}

//==============================================================================
TEST (CustomMidiKeys, PlaysIntoTheProcessorsKeyboardState)
{
    RarorAvezaAudioProcessor processor;
    HeadlessWindow window (800, 40);
    CustomMidiKeys keys (processor.keyboardState);
    keys.setAvailableRange (24, 110);
    keys.setScrollButtonsVisible (false);
    keys.setKeyWidth (776.0f / 51.0f);
    keys.setBounds (10, 5, 776, 29);
    window.addAndMakeVisible (keys);

    const auto middleC = keys.getRectangleForKey (60);
    const juce::Point<float> onKey (10.0f + middleC.getCentreX(), 5.0f + 26.0f);

    window.pressMouse (onKey);
    EXPECT_TRUE (processor.keyboardState.isNoteOn (1, 60));

    window.releaseMouse (onKey);
    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, 60));
}
} // namespace
