#pragma once

#include "editor/lookandfeel/ColourScheme.h"
#include "editor/lookandfeel/PanelTypefaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** The root look-and-feel of the panel. It holds a colour scheme and turns it into the
    framework's colour table, carries the knob picture, maps the panel's typeface (regular
    and bold) onto the default sans-serif, and draws every standard widget in the panel's
    own style. The drawing is split by widget family over OrlithLookAndFeel_V1Buttons.cpp,
    OrlithLookAndFeel_V1Sliders.cpp and OrlithLookAndFeel_V1Menus.cpp. */
class OrlithLookAndFeel_V1 : public juce::LookAndFeel_V3
{
public:
    OrlithLookAndFeel_V1();
    ~OrlithLookAndFeel_V1() override;

    /** Copies every colour of the scheme into this look-and-feel and rewrites the colour table. */
    void loadColourScheme (const ColourScheme& scheme);

    /** Writes the framework colour ids that the scheme in force decides. */
    void refreshSchemeColours();

    const ColourScheme& getColourScheme() const noexcept { return colourScheme; }

    /** The face picture of large rotary knobs; null when the resource could not be decoded. */
    const juce::Image& getKnobImage() const noexcept { return knobImage; }

    /** Where a text button of this size sets its caption: one pixel in from the sides, and
        one from the top and bottom once the button is 6 pixels high or more. */
    static juce::Rectangle<int> getButtonTextArea (int width, int height);

    //==============================================================================
    // Fonts: the panel typeface stands in for the default sans-serif and for its own family,
    // so that bold text keeps the panel's typeface.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    //==============================================================================
    // Scroll bars and shapes
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override;
    juce::Path getTickShape (float height) override;
    juce::Path getCrossShape (float height) override;

    //==============================================================================
    // Buttons
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    //==============================================================================
    // Text editors
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    //==============================================================================
    // File browser
    void drawFileBrowserRow (juce::Graphics&, int width, int height,
                             const juce::File& file, const juce::String& filename, juce::Image* icon,
                             const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex,
                             juce::DirectoryContentsDisplayComponent&) override;
    juce::Button* createFileBrowserGoUpButton() override;
    void layoutFileBrowserComponent (juce::FileBrowserComponent&,
                                     juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*,
                                     juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox,
                                     juce::Button* goUpButton) override;

    //==============================================================================
    // Alert windows
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    //==============================================================================
    // Popup menus and the menu bar
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent&) override;

    //==============================================================================
    // Combo boxes
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    //==============================================================================
    // Labels
    void drawLabel (juce::Graphics&, juce::Label&) override;

    //==============================================================================
    // Sliders
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    /** A linear track slider of this look fades to 40 % as a whole (text box and buttons
        included) while it is disabled, and shows at full opacity while enabled; a bar or a
        rotary slider keeps its alpha. Painting applies it, but a paint cannot change its own
        opacity: a slider calls it when its state changes, so that its first paint in a new
        state already shows that state. */
    static void fadeTrackSliderByState (juce::Slider&);

    //==============================================================================
    // Tooltips
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    //==============================================================================
    // Property panels
    void drawPropertyPanelSectionHeader (juce::Graphics&, const juce::String& name, bool isOpen,
                                         int width, int height) override;
    void drawPropertyComponentBackground (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;
    void drawPropertyComponentLabel (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;
    juce::Rectangle<int> getPropertyComponentContentPosition (juce::PropertyComponent&) override;

    //==============================================================================
    // Call-out boxes, toolbars, concertina panels, resizer bars, level meters
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path& path,
                                   juce::Image& cachedImage) override;
    void paintToolbarBackground (juce::Graphics&, int width, int height, juce::Toolbar&) override;
    void paintToolbarButtonLabel (juce::Graphics&, int x, int y, int width, int height,
                                  const juce::String& text, juce::ToolbarItemComponent&) override;
    void drawConcertinaPanelHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                    bool isMouseOver, bool isMouseDown,
                                    juce::ConcertinaPanel&, juce::Component& panel) override;
    void drawStretchableLayoutResizerBar (juce::Graphics&, int width, int height, bool isVerticalBar,
                                          bool isMouseOver, bool isMouseDragging) override;
    void drawLevelMeter (juce::Graphics&, int width, int height, float level) override;

protected:
    /** A colour of the scheme in force. */
    juce::Colour schemeColour (ColourScheme::Slot slot) const noexcept { return colourScheme.getColour (slot); }

    /** The tooltip text as the two tooltip operations lay it out. */
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour) const;

    /** Draws a text button's caption fitted into `area` on one line, centred, in the button's
        on or off text colour (half as opaque when disabled); nothing for a button 2 pixels
        wide or less. */
    static void drawButtonCaption (juce::Graphics&, juce::TextButton&, const juce::Font&,
                                   juce::Rectangle<int> area, float minimumHorizontalScale);

    /** The chevron of a menu item that opens a sub-menu, taken from the right of `r`. */
    static void drawSubMenuArrow (juce::Graphics&, juce::Rectangle<int>& r, float arrowHeight);

    /** Fills `highlightArea` for an active highlighted menu item and sets its text colour;
        otherwise sets `textColour`, half as opaque for an inactive item. */
    void setMenuItemColours (juce::Graphics&, juce::Rectangle<int> highlightArea,
                             bool isActive, bool isHighlighted, juce::Colour textColour);

    /** A menu item's icon (or its tick) in `iconArea`, its sub-menu arrow, and its text in
        what is left of `r`, in the font and colour already set. */
    void drawMenuItemContent (juce::Graphics&, juce::Rectangle<int>& r, juce::Rectangle<float> iconArea,
                              int gapAfterIcon, const juce::Drawable* icon, bool isTicked,
                              bool hasSubMenu, const juce::String& text);

    /** A pentagon pointer with its corner at (x, y), rotated by `direction` quarter turns;
        used for the ends of two- and three-value sliders. */
    static void drawPointer (juce::Graphics&, float x, float y, float size, juce::Colour, int direction);

private:
    void drawLinearTrackSlider (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle, juce::Slider&);
    void drawLinearBarSlider (juce::Graphics&, int x, int y, int width, int height,
                              float sliderPos, juce::Slider&);

    float tooltipFontHeight = 14.0f;
    int tooltipMaxWidth = 250;
    ColourScheme colourScheme = darkColourScheme();
    juce::Image knobImage;
    juce::SharedResourcePointer<PanelTypefaces> panelTypefaces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrlithLookAndFeel_V1)
};
} // namespace quenlor
