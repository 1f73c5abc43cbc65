#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The about bar along the bottom of the panel: the maker's logo, the brand line, the product
    name with a globe icon that opens the maker's home page, and the version text. Only the
    icon takes the mouse (and only once the bar has been painted with a logo): hovering tints
    the name and the icon, a press opens the page. */
class DrawableBar : public juce::Component
{
public:
    DrawableBar();

    /** The product name and the address that a press on the icon opens. */
    void setContent (const juce::String& productName, const juce::String& linkAddress);

    void paint (juce::Graphics&) override;
    bool hitTest (int x, int y) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::Rectangle<float> getLinkArea() const noexcept { return linkArea; }
    juce::Colour getTextColour() const noexcept { return textColour; }
    const juce::URL& getLink() const noexcept { return link; }

    static constexpr juce::uint32 normalTextColour = 0xff111111;
    static constexpr juce::uint32 hoverTextColour = 0xbb11aabb;
    static constexpr juce::uint32 brandColour = 0xbb555555;
    static constexpr juce::uint32 versionColour = 0xff808080;

    /** The version text, written by the owner. */
    juce::String versionText;

    /** The logo, kept alive by the owner; none when null or not a valid picture. */
    const juce::Image* logo = nullptr;

private:
    /** Draws the logo; its drawn width, or -1 when there is no usable logo. */
    int paintLogo (juce::Graphics&, float w, float h);
    void paintBrandLine (juce::Graphics&, int logoWidth, float w, float h);
    void paintProductName (juce::Graphics&, float w, float h);
    void paintIcon (juce::Graphics&);
    void paintVersion (juce::Graphics&, float w, float h);

    juce::URL link;
    juce::Rectangle<float> linkArea;
    juce::String productName;
    juce::Font font { juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain };
    juce::Colour textColour { normalTextColour };
    juce::Path icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawableBar)
};
