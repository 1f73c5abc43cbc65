// Popup menus, the menu bar, combo boxes, scroll bars, tick and cross shapes, and the
// framework components the panel does not build itself but may show: file browser,
// property panels, call-out boxes, toolbars, concertina panels, resizer bars, level meters.

#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"

namespace quenlor
{
namespace
{
    // preserveProportions is true, so the shape is scaled to fit inside a box twice as wide as it
    // is tall and comes out no taller than height.
    juce::Path pathFromData (const unsigned char* data, size_t size, float height)
    {
        juce::Path path;
        path.loadPathFromData (data, size);
        path.scaleToFit (0.0f, 0.0f, height * 2.0f, height, true);
        return path;
    }
} // namespace

//==============================================================================
void OrlithLookAndFeel_V1::drawSubMenuArrow (juce::Graphics& g, juce::Rectangle<int>& r, float arrowHeight)
{
    // The arrow's width is taken off the caller's rectangle, so text drawn into r afterwards stops
    // before the arrow.
    const auto x = (float) r.removeFromRight ((int) arrowHeight).getX();
    const auto halfHeight = (float) r.getCentreY();

    juce::Path path;
    // The chevron spans arrowHeight vertically and 0.6 of it horizontally. It is stroked in
    // whatever colour setMenuItemColours left set.
    path.startNewSubPath (x, halfHeight - arrowHeight * 0.5f);
    path.lineTo (x + arrowHeight * 0.6f, halfHeight);
    path.lineTo (x, halfHeight + arrowHeight * 0.5f);
    g.strokePath (path, juce::PathStrokeType (2.0f));
}

void OrlithLookAndFeel_V1::setMenuItemColours (juce::Graphics& g, juce::Rectangle<int> highlightArea,
                                               bool isActive, bool isHighlighted, juce::Colour textColour)
{
    // Only an item that is both highlighted and active gets the filled highlight; a highlighted
    // inactive item just gets half-alpha text.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (highlightArea);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }
}

void OrlithLookAndFeel_V1::drawMenuItemContent (juce::Graphics& g, juce::Rectangle<int>& r, juce::Rectangle<float> iconArea,
                                                int gapAfterIcon, const juce::Drawable* icon, bool isTicked,
                                                bool hasSubMenu, const juce::String& text)
{
    // An icon takes precedence over the tick: a ticked item that has an icon shows only the icon,
    // and only the icon path consumes gapAfterIcon.
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        r.removeFromLeft (gapAfterIcon);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        // The tick shape is made at height 1 and then scaled into the icon area, narrowed by a
        // fifth of its width on each side, with its proportions kept.
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
    }

    // The arrow size follows the popup menu font's ascent, not the per-item font height set by
    // drawPopupMenuItem.
    if (hasSubMenu)
        drawSubMenuArrow (g, r, 0.6f * getPopupMenuFont().getAscent());

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);
}

void OrlithLookAndFeel_V1::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                              bool hasSubMenu, const juce::String& text,
                                              const juce::String& shortcutKeyText,
                                              const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    // The separator is a 1-pixel line near the middle of the row: a 9-pixel row removes round(4.0)
    // = 4 rows and draws at y 4, inset 5 pixels at each end.
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        r.removeFromTop (juce::roundToInt ((float) juce::jmax (area.getHeight(), 0) * 0.5f - 0.5f));

        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // A per-item colour passed by the menu overrides the menu's text colour.
    const auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    // The highlight fills the row inset by 1 pixel, before the horizontal inset below narrows r
    // for the content.
    setMenuItemColours (g, r, isActive, isHighlighted, textColour);

    // The content inset is a twentieth of the width, capped at 5: a 200-pixel row insets 5, a
    // 60-pixel row insets 3.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    // Items are set as large as their row allows, with a tenth of the row left as air.
    auto font = getPopupMenuFont();
    // Example: a 22-pixel row gives r height 20 and a cap of 20 * 0.9090909 = 18.18, so the font
    // drops from 22 to 18.18.
    font.setHeight (juce::jlimit (0.1f, 10000.0f, (float) area.getHeight()));
    const auto maxFontHeight = (float) r.getHeight() * 0.9090909f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // The icon area is a square column of the capped font height, 18 pixels in the example, and
    // half of that, 9, is the gap after an icon.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();
    drawMenuItemContent (g, r, iconArea, juce::roundToInt (maxFontHeight * 0.5f), icon, isTicked, hasSubMenu, text);

    // The shortcut is drawn right-aligned in what remains of r, the same space the item text used,
    // at three-quarters height and slightly narrowed.
    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void OrlithLookAndFeel_V1::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool,
                                                  juce::MenuBarComponent& menuBar)
{
    // The bar takes its colour from the text button colour of the menu bar, at 0.4 alpha.
    const auto colour = menuBar.findColour (juce::TextButton::buttonColourId).withAlpha (0.4f);
    juce::Rectangle<int> r (width, height);

    // A contrasting 1-pixel line is drawn along the top and bottom. The gradient then fills the
    // rows between them, though it is spread over the full height.
    g.setColour (colour.contrasting (0.15f));
    g.fillRect (r.removeFromTop (1));
    g.fillRect (r.removeFromBottom (1));

    g.setGradientFill (juce::ColourGradient::vertical (colour, 0.0f, colour.darker (0.2f), (float) height));
    g.fillRect (r);
}

void OrlithLookAndFeel_V1::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                            const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                                            bool, juce::MenuBarComponent& menuBar)
{
    // A disabled bar gets no hover or open fill, only half-alpha text.
    if (! menuBar.isEnabled())
    {
        g.setColour (menuBar.findColour (juce::TextButton::textColourOffId).withMultipliedAlpha (0.5f));
    }
    else if (isMenuOpen || isMouseOverItem)
    {
        g.fillAll (menuBar.findColour (juce::TextButton::buttonOnColourId));
        g.setColour (menuBar.findColour (juce::TextButton::textColourOnId));
    }
    else
    {
        g.setColour (menuBar.findColour (juce::TextButton::textColourOffId));
    }

    g.setFont (getMenuBarFont (menuBar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

//==============================================================================
void OrlithLookAndFeel_V1::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                         int, int, int, int, juce::ComboBox& box)
{
    // Combo boxes inside a ChoicePropertyComponent get square corners; others get a 1-pixel
    // radius.
    const auto cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 1.0f;

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerSize);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // The half-pixel offset and 1-pixel-smaller size put the 1-pixel stroke exactly on the outer
    // pixel ring.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0),
                            cornerSize, 1.0f);

    // A small chevron in the 12 pixels at the right edge; the text label stops short of it.
    const auto cy = (float) (height / 2);
    juce::Path arrow;
    arrow.startNewSubPath ((float) width - 9.0f, cy - 2.0f);
    arrow.lineTo ((float) width - 6.0f, cy + 3.0f);
    arrow.lineTo ((float) width - 3.0f, cy - 2.0f);

    // The arrow is nearly opaque when enabled and faded to 0.2 alpha when disabled.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
}

juce::Font OrlithLookAndFeel_V1::getComboBoxFont (juce::ComboBox& box)
{
    // For example, a 24-pixel box gives 21.36, capped to 16.
    return juce::Font (juce::jmin (16.0f, (float) box.getHeight() * 0.89f));
}

void OrlithLookAndFeel_V1::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label ends 13 pixels before the right edge, clear of the chevron, which is drawn between
    // width - 9 and width - 3.
    label.setBounds (1, 1, box.getWidth() - 14, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void OrlithLookAndFeel_V1::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y,
                                          int width, int height, bool isScrollbarVertical,
                                          int thumbStartPosition, int thumbSize, bool isMouseOver, bool)
{
    // Only the thumb is drawn; the track behind it is left unpainted.
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);
    const auto colour = scrollbar.findColour (juce::ScrollBar::thumbColourId);

    g.setColour (isMouseOver ? colour.brighter (0.25f) : colour);
    // The thumb is inset by 1 pixel and brightened while hovered. With the default 8-pixel width
    // it is 6 pixels across.
    g.fillRoundedRectangle (thumb.reduced (1).toFloat(), 4.0f);
}

int OrlithLookAndFeel_V1::getDefaultScrollbarWidth()
{
    return 8;
}

juce::Path OrlithLookAndFeel_V1::getTickShape (float height)
{
    static const unsigned char pathData[] = {
        110,109,32,210,202,64,126,183,148,64,108,39,244,247,64,245,76,124,64,108,178,131,27,65,246,76,252,
        64,108,175,242,4,65,246,76,252,64,108,236,5,68,65,0,0,160,180,108,240,150,90,65,21,136,52,63,108,48,59,16,65,0,0,32,65,108,32,210,202,64,126,183,148,64,
        99,101,0,0
    };

    // The stored path is rescaled to the requested height. drawMenuItemContent asks for height 1
    // and then rescales it into its own area.
    return pathFromData (pathData, sizeof (pathData), height);
}

juce::Path OrlithLookAndFeel_V1::getCrossShape (float height)
{
    static const unsigned char pathData[] = {
        110,109,51,51,255,66,0,0,0,0,108,205,204,13,67,51,51,99,65,108,0,0,170,66,205,204,141,66,108,51,179,13,67,52,51,255,66,108,0,0,255,
        66,205,204,13,67,108,205,204,141,66,0,0,170,66,108,52,51,99,65,51,179,13,67,108,0,0,0,0,51,51,255,66,108,205,204,98,66,204,204,141,66,108,0,0,0,0,51,51,
        99,65,108,51,51,99,65,0,0,0,0,108,205,204,141,66,205,204,98,66,108,51,51,255,66,0,0,0,0,99,101,0,0
    };

    return pathFromData (pathData, sizeof (pathData), height);
}

//==============================================================================
void OrlithLookAndFeel_V1::drawFileBrowserRow (juce::Graphics& g, int width, int height,
                                               const juce::File& file, const juce::String& filename, juce::Image* icon,
                                               const juce::String& fileSizeDescription,
                                               const juce::String& fileTimeDescription,
                                               bool isDirectory, bool isItemSelected, int itemIndex,
                                               juce::DirectoryContentsDisplayComponent& dcc)
{
    // Delegates to the base class, pinning its row drawing for classes derived from this one.
    LookAndFeel_V3::drawFileBrowserRow (g, width, height, file, filename, icon, fileSizeDescription,
                                        fileTimeDescription, isDirectory, isItemSelected, itemIndex, dcc);
}

juce::Button* OrlithLookAndFeel_V1::createFileBrowserGoUpButton()
{
    // The button is heap-allocated and not kept here, so the caller owns it.
    auto* goUpButton = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);

    juce::Path arrowPath;
    // The arrow runs from (50, 100) up to (50, 0), with a 40-wide shaft and a 100-wide, 50-long
    // head. The button scales it to fit.
    arrowPath.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);

    juce::DrawablePath arrowImage;
    arrowImage.setFill (goUpButton->findColour (juce::TextButton::textColourOffId));
    arrowImage.setPath (arrowPath);

    // DrawableButton::setImages copies the drawable, so the local arrowImage can go out of scope.
    goUpButton->setImages (&arrowImage);
    return goUpButton;
}

void OrlithLookAndFeel_V1::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                       juce::DirectoryContentsDisplayComponent* fileList,
                                                       juce::FilePreviewComponent* preview,
                                                       juce::ComboBox* currentPathBox,
                                                       juce::TextEditor* filenameBox,
                                                       juce::Button* goUpButton)
{
    constexpr int sectionHeight = 22;
    constexpr int buttonWidth = 50;

    // Example: a 400x300 browser gives b = (20, 5, 360, 290), a top slice at y 5 and a bottom
    // slice at y 273, each 22 tall.
    auto b = browser.getLocalBounds().reduced (20, 5);
    auto topSlice = b.removeFromTop (sectionHeight);
    auto bottomSlice = b.removeFromBottom (sectionHeight);

    // currentPathBox, filenameBox and goUpButton are used without null checks, so the caller must
    // pass all three. The path box takes all but 50 pixels of the top slice (310 in the example),
    // then after a 6-pixel gap the up button gets 44.
    currentPathBox->setBounds (topSlice.removeFromLeft (topSlice.getWidth() - buttonWidth));
    topSlice.removeFromLeft (6);
    goUpButton->setBounds (topSlice);

    bottomSlice.removeFromLeft (20);
    filenameBox->setBounds (bottomSlice);

    // The preview, when present, takes the right third of the middle area (120 of 360 in the
    // example).
    if (preview != nullptr)
        preview->setBounds (b.removeFromRight (b.getWidth() / 3));

    // The list is resized only if fileList is a Component. It gets the rest of the middle area
    // minus 10 pixels top and bottom, (20, 37, 240, 226) in the example.
    if (auto* listComponent = dynamic_cast<juce::Component*> (fileList))
        listComponent->setBounds (b.reduced (0, 10));
}

//==============================================================================
void OrlithLookAndFeel_V1::drawPropertyPanelSectionHeader (juce::Graphics& g, const juce::String& name,
                                                           bool isOpen, int width, int height)
{
    // Example: a 20-pixel header gives a 15-pixel box at 2.5 from the edges and starts the text at
    // (int)(5 + 15 + 2) = 22.
    const auto buttonSize = (float) height * 0.75f;
    const auto buttonIndent = ((float) height - buttonSize) * 0.5f;

    drawTreeviewPlusMinusBox (g, { buttonIndent, buttonIndent, buttonSize, buttonSize },
                              findColour (juce::ResizableWindow::backgroundColourId), isOpen, false);

    const auto textX = (int) (buttonIndent * 2.0f + buttonSize + 2.0f);

    g.setColour (findColour (juce::PropertyComponent::labelTextColourId));
    g.setFont (juce::Font ((float) height * 0.7f, juce::Font::bold));
    g.drawText (name, textX, 0, width - textX - 4, height, juce::Justification::centredLeft, true);
}

void OrlithLookAndFeel_V1::drawPropertyComponentBackground (juce::Graphics& g, int width, int height,
                                                            juce::PropertyComponent& component)
{
    g.setColour (component.findColour (juce::PropertyComponent::backgroundColourId));
    // The bottom pixel row is left unfilled, matching the height - 1 content area in
    // getPropertyComponentContentPosition and leaving a 1-pixel gap between stacked components.
    g.fillRect (0, 0, width, height - 1);
}

void OrlithLookAndFeel_V1::drawPropertyComponentLabel (juce::Graphics& g, int, int height,
                                                       juce::PropertyComponent& component)
{
    // The label indent is a tenth of the width, capped at 10.
    const auto indent = juce::jmin (10, component.getWidth() / 10);

    g.setColour (component.findColour (juce::PropertyComponent::labelTextColourId)
                     .withMultipliedAlpha (component.isEnabled() ? 1.0f : 0.6f));
    // The font is 0.65 of the height, with the height counted as at most 24, so the font never
    // exceeds 15.6.
    g.setFont ((float) juce::jmin (height, 24) * 0.65f);

    const auto r = getPropertyComponentContentPosition (component);
    // The label runs from the indent up to 5 pixels before the content area and may wrap onto two
    // lines.
    g.drawFittedText (component.getName(), indent, r.getY(), r.getX() - 5, r.getHeight(),
                      juce::Justification::centredLeft, 2);
}

juce::Rectangle<int> OrlithLookAndFeel_V1::getPropertyComponentContentPosition (juce::PropertyComponent& component)
{
    // The label column takes half the width, up to 200: a 300-pixel component puts its content at
    // x 150, 150 wide.
    const auto textWidth = juce::jmin (200, component.getWidth() / 2);
    return { textWidth, 0, component.getWidth() - textWidth, component.getHeight() - 1 };
}

//==============================================================================
void OrlithLookAndFeel_V1::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g,
                                                     const juce::Path& path, juce::Image& cachedImage)
{
    // The shadow is rendered once into the caller's cached image, at the box size at that moment,
    // and reused on later paints for as long as the image stays non-null.
    if (cachedImage.isNull())
    {
        cachedImage = { juce::Image::ARGB, box.getWidth(), box.getHeight(), true };
        juce::Graphics shadowContext (cachedImage);
        juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 8, { 0, 2 }).drawForPath (shadowContext, path);
    }

    g.setColour (juce::Colours::black);
    g.drawImageAt (cachedImage, 0, 0);

    // Both the fill and the outline use colour-scheme colours at 0.8 alpha, so the shadow shows
    // faintly through the body.
    g.setColour (schemeColour (ColourScheme::widgetBackground).withAlpha (0.8f));
    g.fillPath (path);

    g.setColour (schemeColour (ColourScheme::outline).withAlpha (0.8f));
    g.strokePath (path, juce::PathStrokeType (2.0f));
}

void OrlithLookAndFeel_V1::paintToolbarBackground (juce::Graphics& g, int width, int height, juce::Toolbar& toolbar)
{
    const auto background = toolbar.findColour (juce::Toolbar::backgroundColourId);

    // The gradient runs across the toolbar's thickness: left to right for a vertical toolbar, top
    // to bottom for a horizontal one.
    g.setGradientFill ({ background, 0.0f, 0.0f, background.darker (0.2f),
                         toolbar.isVertical() ? (float) width - 1.0f : 0.0f,
                         toolbar.isVertical() ? 0.0f : (float) height - 1.0f, false });
    g.fillAll();
}

void OrlithLookAndFeel_V1::paintToolbarButtonLabel (juce::Graphics& g, int x, int y, int width, int height,
                                                    const juce::String& text, juce::ToolbarItemComponent& component)
{
    // Items shown inside a popup menu use the menu's text colour instead of the toolbar label
    // colour.
    const auto inMenu = component.findParentComponentOfClass<juce::PopupMenu::CustomComponent>() != nullptr;
    const auto textColour = inMenu ? component.findColour (juce::PopupMenu::textColourId)
                                   : component.findColour (juce::Toolbar::labelTextColourId);

    g.setColour (textColour.withAlpha (component.isEnabled() ? 1.0f : 0.25f));

    const auto fontHeight = juce::jmin (14.0f, (float) height * 0.85f);
    g.setFont (fontHeight);

    // A label area under two pixels high (the item's layout can leave that, or less) has a
    // font height that truncates to 0: count its lines against at least one pixel.
    g.drawFittedText (text, x, y, width, height, juce::Justification::centred,
                      juce::jmax (1, height / juce::jmax (1, (int) fontHeight)));
}

void OrlithLookAndFeel_V1::drawConcertinaPanelHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      bool isMouseOver, bool, juce::ConcertinaPanel& concertina,
                                                      juce::Component& panel)
{
    const auto bounds = area.toFloat().reduced (0.5f);
    // Only the first panel's header gets rounded top corners; all the others are square.
    const auto isTopPanel = concertina.getPanel (0) == &panel;

    juce::Path p;
    p.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                           4.0f, 4.0f, isTopPanel, isTopPanel, false, false);

    // The white highlight doubles in alpha on hover and fades to a faint grey at the bottom of the
    // header.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (isMouseOver ? 0.4f : 0.2f),
                                                       (float) area.getY(),
                                                       juce::Colour (0xff555555).withAlpha (0.1f),
                                                       (float) area.getBottom()));
    g.fillPath (p);
}

void OrlithLookAndFeel_V1::drawStretchableLayoutResizerBar (juce::Graphics& g, int, int, bool,
                                                            bool isMouseOver, bool isMouseDragging)
{
    // The bar stays invisible unless it is hovered or being dragged.
    if (isMouseOver || isMouseDragging)
        g.fillAll (schemeColour (ColourScheme::defaultFill).withAlpha (0.5f));
}

void OrlithLookAndFeel_V1::drawLevelMeter (juce::Graphics& g, int width, int height, float level)
{
    constexpr int totalBlocks = 7;
    constexpr float border = 2.0f;
    constexpr float spacingFraction = 0.03f;

    g.setColour (findColour (juce::ResizableWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);

    // The lit count is rounded: a level of 0.6 gives round(4.2) = 4 blocks. A level above 1 lights
    // all blocks and a negative one lights none.
    const auto litBlocks = juce::roundToInt ((float) totalBlocks * level);
    const auto blockWidth = ((float) width - 2.0f * border) / (float) totalBlocks;
    const auto blockHeight = (float) height - 2.0f * border;
    const auto colour = findColour (juce::Slider::thumbColourId);

    for (int i = 0; i < totalBlocks; ++i)
    {
        if (i >= litBlocks)
            g.setColour (colour.withAlpha (0.5f));
        else
            g.setColour (i < totalBlocks - 1 ? colour : juce::Colours::red);

        // Each block loses 3% of its slot on each side as spacing: a 100-pixel meter has slots of
        // (100 - 4) / 7 ≈ 13.71 pixels, drawn about 12.89 wide.
        g.fillRoundedRectangle (border + (float) i * blockWidth + spacingFraction * blockWidth, border,
                                (1.0f - 2.0f * spacingFraction) * blockWidth, blockHeight, 0.1f * blockWidth);
    }
}
} // namespace quenlor
