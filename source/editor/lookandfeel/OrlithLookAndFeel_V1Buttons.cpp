// Buttons, toggles, labels, text editors, tooltips and alert windows.

#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"

namespace quenlor
{
namespace
{
    // Corner radius of the button face, used both for the joined-edge path and for the standalone
    // rounded fill.
    constexpr float buttonCornerSize = 1.2f;
    // ARGB colour of the small square painted in the top-left corner of a toggled-on button.
    constexpr juce::uint32 toggledOnMarkColour = 0xffffa500;

    /** The face outline with one little triangle in each corner, stroked while a button is held. */
    juce::Path heldButtonFrame (float w, float h, juce::Rectangle<float> face)
    {
        juce::Path p;
        p.addRectangle (face);
        // The triangles have 2-pixel legs and sit 1 pixel in from the full button edges (w and h),
        // so each one marks a corner of the face, which is itself inset by 1.
        p.addTriangle (1.0f, h - 1.0f, 3.0f, h - 1.0f, 1.0f, h - 3.0f);
        p.addTriangle (w - 1.0f, h - 1.0f, w - 3.0f, h - 1.0f, w - 1.0f, h - 3.0f);
        p.addTriangle (1.0f, 1.0f, 3.0f, 1.0f, 1.0f, 3.0f);
        p.addTriangle (w - 1.0f, 1.0f, w - 3.0f, 1.0f, w - 1.0f, 3.0f);
        return p;
    }

    // Only the direct parent is tested, so an editor nested inside another component within an
    // alert window counts as outside one.
    bool isInsideAlertWindow (const juce::TextEditor& editor)
    {
        return dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr;
    }
} // namespace

//==============================================================================
void OrlithLookAndFeel_V1::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                 const juce::Colour& backgroundColour,
                                                 bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Disabled buttons are halved in alpha first, so the down and highlight shifts below are
    // applied on top of the faded colour.
    auto base = backgroundColour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // The down state takes precedence over highlighting; a held, hovered button gets only the 0.2
    // contrast shift.
    if (shouldDrawButtonAsDown)
        base = base.contrasting (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        base = base.contrasting (0.0f);

    g.setColour (base);

    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    // The face is inset 1 pixel on every side; jmax keeps its size at zero rather than negative
    // for buttons under 2 pixels.
    const juce::Rectangle<float> face (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f));

    const auto flatOnLeft = button.isConnectedOnLeft();
    const auto flatOnRight = button.isConnectedOnRight();

    if (flatOnLeft || flatOnRight)
    {
        juce::Path path;
        // The four flags curve the top-left, top-right, bottom-left and bottom-right corners in
        // that order, so a button joined on its left gets square left corners where it meets its
        // neighbour.
        path.addRoundedRectangle (face.getX(), face.getY(), face.getWidth(), face.getHeight(),
                                  buttonCornerSize, buttonCornerSize,
                                  ! flatOnLeft, ! flatOnRight, ! flatOnLeft, ! flatOnRight);
        g.fillPath (path);

        g.setColour (button.findColour (juce::ComboBox::outlineColourId));
        g.strokePath (path, juce::PathStrokeType (1.0f));
        // Joined buttons return here, so they never get the held-corner triangles or the
        // toggled-on mark drawn below.
        return;
    }

    g.fillRoundedRectangle (face, buttonCornerSize);

    // This reads the button's own state rather than shouldDrawButtonAsDown, so the corner
    // triangles show only while the button really is held down.
    if (button.getState() == juce::Button::buttonDown)
    {
        g.setColour (base.contrasting (0.5f));
        g.strokePath (heldButtonFrame (w, h, face), juce::PathStrokeType (0.5f));
    }

    if (button.getToggleState() && ! button.isConnectedOnBottom())
    {
        // Integer division sizes the mark to a fifth of the inner height: a 27-pixel button gives
        // (27 - 2) / 5 = 5, a 5x5 square at (1, 1).
        const auto side = juce::jmax (button.getHeight() - 2, 0) / 5;
        g.setColour (juce::Colour (toggledOnMarkColour));
        g.fillRect (1, 1, side, side);
    }
}

juce::Font OrlithLookAndFeel_V1::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font follows the button height up to a cap: a 16-pixel button gets 14.4, while a
    // 30-pixel one would get 27 and is capped at 20.
    return juce::Font (juce::jmin (20.0f, (float) buttonHeight * 0.9f));
}

void OrlithLookAndFeel_V1::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The caption is drawn with this class's own font and text area, with a minimum horizontal
    // scale of 0, so the drawFittedText call below uses its default squashing limit.
    drawButtonCaption (g, button, getTextButtonFont (button, button.getHeight()),
                       getButtonTextArea (button.getWidth(), button.getHeight()), 0.0f);
}

juce::Rectangle<int> OrlithLookAndFeel_V1::getButtonTextArea (int width, int height)
{
    // jmin caps the vertical indent at 1 pixel: height 24 gives round(2.4) = 2, capped to 1, so
    // the area is {1, 1, width - 2, 22}; height 4 gives round(0.4) = 0, so there is no indent.
    const auto yIndent = juce::jmin (1, juce::roundToInt ((float) height * 0.1f));
    return { 1, yIndent, width - 2, height - 2 * yIndent };
}

void OrlithLookAndFeel_V1::drawButtonCaption (juce::Graphics& g, juce::TextButton& button, const juce::Font& font,
                                              juce::Rectangle<int> area, float minimumHorizontalScale)
{
    g.setFont (font);
    // The text colour follows the toggle state and is halved in alpha when the button is disabled,
    // matching the face fading in drawButtonBackground.
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                       .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // Nothing is drawn when the button is 2 pixels wide or less, since the text area would have no
    // width.
    if (button.getWidth() - 2 > 0)
        g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, minimumHorizontalScale);
}

void OrlithLookAndFeel_V1::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // For a 16-pixel button the font is min(15, 12) = 12 and the tick box is 13.2 square, placed
    // at x 4 and centred vertically at y (16 - 13.2) / 2 = 1.4.
    const auto fontSize = juce::jmin (15.0f, (float) button.getHeight() * 0.75f);
    const auto tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontSize);

    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The text starts 10 pixels past the rounded tick width, leaving a 6-pixel gap after the box,
    // which starts at x 4. For the 13.2 tick it starts at 23, and its width is the button width
    // minus 25, floored at 0.
    const auto textLeft = juce::roundToInt (tickWidth) + 10;
    g.drawFittedText (button.getButtonText(),
                      { textLeft, 0, juce::jmax (button.getWidth() - juce::roundToInt (tickWidth) - 12, 0), button.getHeight() },
                      juce::Justification::centredLeft, 10);
}

void OrlithLookAndFeel_V1::drawTickBox (juce::Graphics& g, juce::Component& component,
                                        float x, float y, float w, float h, bool ticked, bool, bool, bool)
{
    constexpr float cornerSize = 4.0f;

    // The outline is always drawn, whatever the tick state. The enabled, highlighted and down
    // flags are ignored, so a disabled box looks the same as an enabled one.
    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (x, y, w, h, cornerSize, 1.0f);

    // The tick is the filled box itself; no tick mark is drawn.
    if (ticked)
    {
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        // The fill is inset by 1 pixel so the outline stays visible around it; jmax keeps tiny
        // boxes from getting a negative size.
        g.fillRoundedRectangle (x + 1.0f, y + 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), cornerSize);
    }
}

//==============================================================================
void OrlithLookAndFeel_V1::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The framework's own label drawing is the panel's; the override keeps it pinned here
    // for the classes derived from this one.
    LookAndFeel_V3::drawLabel (g, label);
}

//==============================================================================
void OrlithLookAndFeel_V1::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                     juce::TextEditor& textEditor)
{
    // Editors directly inside an alert window get a flat fill with an underline; all others fall
    // back to the base class drawing.
    if (! isInsideAlertWindow (textEditor))
    {
        LookAndFeel_V3::fillTextEditorBackground (g, width, height, textEditor);
        return;
    }

    g.setColour (textEditor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRect (0, 0, width, height);

    g.setColour (textEditor.findColour (juce::TextEditor::outlineColourId));
    // The outline colour is drawn as a single line along the bottom pixel row, which
    // drawTextEditorOutline relies on when it skips these editors.
    g.drawHorizontalLine (height - 1, 0.0f, (float) width);
}

void OrlithLookAndFeel_V1::drawTextEditorOutline (juce::Graphics& g, int width, int height,
                                                  juce::TextEditor& textEditor)
{
    // Alert-window editors already have their underline from fillTextEditorBackground, and
    // disabled editors get no outline at all.
    if (isInsideAlertWindow (textEditor) || ! textEditor.isEnabled())
        return;

    // hasKeyboardFocus(true) also counts focus held by a child of the editor. A read-only editor
    // keeps the thin outline even when focused.
    if (textEditor.hasKeyboardFocus (true) && ! textEditor.isReadOnly())
    {
        g.setColour (textEditor.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, width, height, 2);
    }
    else
    {
        g.setColour (textEditor.findColour (juce::TextEditor::outlineColourId));
        g.drawRect (0, 0, width, height);
    }
}

//==============================================================================
juce::TextLayout OrlithLookAndFeel_V1::layoutTooltipText (const juce::String& text, juce::Colour colour) const
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centredLeft);
    // The font height is clamped to 0.1–10000, whatever tooltipFontHeight holds.
    s.append (text, juce::Font (juce::jlimit (0.1f, 10000.0f, tooltipFontHeight), juce::Font::bold), colour);

    juce::TextLayout layout;
    // Text wraps at tooltipMaxWidth with the line lengths balanced, so a long tip becomes evenly
    // filled lines rather than one full line and a short tail.
    layout.createLayoutWithBalancedLineLengths (s, (float) tooltipMaxWidth);
    return layout;
}

juce::Rectangle<int> OrlithLookAndFeel_V1::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                             juce::Rectangle<int> parentArea)
{
    // Sizing and drawing share layoutTooltipText so both wrap the same way; the colour has no
    // effect on the size, so any colour works here.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // The padding adds 14 pixels across and 10 down. drawTooltip insets the text by 4 on each
    // side, leaving 6 and 2 pixels of slack.
    const auto w = (int) (layout.getWidth() + 14.0f);
    const auto h = (int) (layout.getHeight() + 10.0f);

    // Open away from the nearer edges: left of the pointer in the right half, above it in
    // the lower half.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - w - 12 : screenPos.x + 24;
    // With the pointer at (900, 100) in a 1000x800 area, x is 900 - w - 12 because 900 > 500, and
    // y is 106 because 100 < 400.
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - h - 6 : screenPos.y + 6;

    // Whichever side was chosen, the box is then pushed back inside parentArea, so near a corner
    // it may overlap the pointer.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void OrlithLookAndFeel_V1::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));

    // The outline alpha is forced to 255, so the border is opaque even if the outline colour is
    // translucent.
    g.setColour (findColour (juce::TooltipWindow::outlineColourId).withAlpha ((juce::uint8) 255));
    g.drawRect (0, 0, width, height, 1);

    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, { 4.0f, 4.0f, (float) juce::jmax (width - 8, 0), (float) juce::jmax (height - 8, 0) });
}

//==============================================================================
juce::AlertWindow* OrlithLookAndFeel_V1::createAlertWindow (const juce::String& title, const juce::String& message,
                                                            const juce::String& button1, const juce::String& button2,
                                                            const juce::String& button3, juce::MessageBoxIconType iconType,
                                                            int numButtons, juce::Component* associatedComponent)
{
    // The base class builds the window, its buttons and its layout; the lines below only adjust
    // that result.
    auto* alert = LookAndFeel_V3::createAlertWindow (title, message, button1, button2, button3,
                                                     iconType, numButtons, associatedComponent);

    // The box draws with the look that made it, not with the program's default: whoever shows
    // it keeps this look-and-feel alive while it is open. Set first, as it lays the box out.
    alert->setLookAndFeel (this);

    const auto bounds = alert->getBounds();
    // The window grows by 50 pixels in each direction around its old centre, adding 25 pixels on
    // every side.
    alert->setBounds (bounds.withSizeKeepingCentre (bounds.getWidth() + 50, bounds.getHeight() + 50));

    // Only TextButton children move. The 25-pixel x shift matches the 25 pixels added on the left,
    // keeping them centred; the 40-pixel y shift leaves them 10 pixels further from the bottom
    // than before.
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setBounds (button->getBounds() + juce::Point<int> (25, 40));

    return alert;
}

void OrlithLookAndFeel_V1::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                         const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    constexpr float cornerSize = 4.0f;
    constexpr int iconWidth = 80;

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // The outline is stroked on the full bounds before clipping, so the 2-pixel stroke is partly
    // hidden and the fill below covers the inner part.
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), cornerSize, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced (1);
    // Clipping to the 1-pixel-inset bounds also clips the icon, whose rectangle starts above and
    // left of the box.
    g.reduceClipRegion (bounds);

    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    // The icon is at most 130 pixels and no taller than the box plus 20: a 200-pixel box gives
    // min(130, 220) = 130.
    auto iconSize = juce::jmin (iconWidth + 50, bounds.getHeight() + 20);

    // With extra components or more than two buttons, the icon is also held to the text height
    // plus 50, so it doesn't loom over the added content.
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

    // The negative origin (-13, -13 for a 130 icon) pushes the icon a tenth of its size past the
    // top-left corner, where the clip trims it.
    const juce::Rectangle<int> iconRect (iconSize / -10, iconSize / -10, iconSize, iconSize);
    auto iconSpaceUsed = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        juce::Path icon;
        char character;
        juce::uint32 colour;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            character = '!';
            icon.addTriangle ((float) iconRect.getX() + (float) iconRect.getWidth() * 0.5f, (float) iconRect.getY(),
                              (float) iconRect.getRight(), (float) iconRect.getBottom(),
                              (float) iconRect.getX(), (float) iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
            // The warning icon uses this fixed ARGB colour. The other icon types use a colour made
            // translucent with withAlpha(0.4f).
            colour = 0x66ff2a00;
        }
        else
        {
            // Any icon type other than warning or info is drawn with '?'.
            character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            icon.addEllipse (iconRect.toFloat());
            colour = juce::Colour (0xff00b0b9).withAlpha (0.4f).getARGB();
        }

        // The character is cut out of the icon by even-odd filling.
        juce::GlyphArrangement glyphs;
        // The glyph is fitted into the whole icon rectangle at 0.9 of its height, and its outline
        // is appended to the same path as the icon shape.
        glyphs.addFittedText (juce::Font ((float) iconRect.getHeight() * 0.9f, juce::Font::bold),
                              juce::String::charToString ((juce::juce_wchar) (juce::uint8) character),
                              (float) iconRect.getX(), (float) iconRect.getY(),
                              (float) iconRect.getWidth(), (float) iconRect.getHeight(),
                              juce::Justification::centred, false);
        glyphs.createPath (icon);

        icon.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (icon);

        // Text is shifted right by the fixed 80-pixel icon width, not by iconSize, even though the
        // drawn icon may be larger.
        iconSpaceUsed = iconWidth;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The text area starts 30 pixels down and stops above the button row plus 20 pixels, using
    // getAlertWindowButtonHeight.
    textLayout.draw (g, juce::Rectangle<int> (bounds.getX() + iconSpaceUsed, 30, bounds.getWidth(),
                                              bounds.getHeight() - getAlertWindowButtonHeight() - 20).toFloat());
}

// This 40-pixel height also sets where drawAlertBox ends the message text area.
int OrlithLookAndFeel_V1::getAlertWindowButtonHeight()          { return 40; }
juce::Font OrlithLookAndFeel_V1::getAlertWindowTitleFont()      { return juce::Font (18.0f, juce::Font::bold); }
juce::Font OrlithLookAndFeel_V1::getAlertWindowMessageFont()    { return juce::Font (16.0f); }
juce::Font OrlithLookAndFeel_V1::getAlertWindowFont()           { return juce::Font (14.0f); }
} // namespace quenlor
