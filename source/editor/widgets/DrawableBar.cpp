/*
 * Paints the about bar in a fixed order whose steps share state. The logo's drawn width places the
 * brand line. The product name's box places the square link area, which then sizes the icon and
 * bounds hitTest. Each text step rewrites the member font, so the version text uses the product
 * name's face at a new size. With no usable logo, paint stops after the background.
 */
#include "editor/widgets/DrawableBar.h"

#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"
#include "editor/widgets/GlobeIcon.h"
#include "platform/FailureReporter.h"
#include "platform/WebLink.h"

namespace
{
// Fraction of the bar height at which text baselines sit; the product name's baseline is 5 % lower
// still.
constexpr float baselineShare = 0.752f;

juce::Font barFont (float height, float kerning)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain)
        .withHorizontalScale (1.0f)
        .withExtraKerningFactor (kerning);
}
} // namespace

DrawableBar::DrawableBar()
{
    setBufferedToImage (true);
    setPaintingIsUnclipped (true);
}

void DrawableBar::setContent (const juce::String& newProductName, const juce::String& linkAddress)
{
    productName = newProductName;
    link = juce::URL (linkAddress);
}

void DrawableBar::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xe6ffffff), 40.0f, 200.0f,
                                             juce::Colour (0xff111111), 800.0f, 200.0f, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setOpacity (1.0f);

    const auto logoWidth = paintLogo (g, w, h);

    // Returning here skips the text and icon, so linkArea keeps its previous value (empty before
    // any full paint) and hitTest answers from that.
    if (logoWidth < 0)
        return;

    paintBrandLine (g, logoWidth, w, h);
    paintProductName (g, w, h);
    paintIcon (g);
    paintVersion (g, w, h);
}

int DrawableBar::paintLogo (juce::Graphics& g, float w, float h)
{
    // A picture without height has no aspect ratio to scale by: treat it as no logo.
    if (logo == nullptr || ! logo->isValid() || logo->getHeight() <= 0)
        return -1;

    const auto imageWidth = logo->getWidth();
    const auto imageHeight = logo->getHeight();
    const auto dh = (int) (0.9f * h);
    const auto dy = (int) (0.08f * h);
    const auto dx = (int) (0.005f * w);
    // Keeps the picture's aspect ratio at 90 % of the bar height: a 200 x 100 logo on a 40 pixel
    // bar is drawn 72 wide and 36 high.
    const auto dw = juce::roundToInt ((1.0f / (float) imageHeight) * (float) imageWidth * 0.9f * h);

    if (g.clipRegionIntersects ({ dx, dy, dw, dh }))
        g.drawImage (*logo, dx, dy, dw, dh, 0, 0, imageWidth, imageHeight);

    return dw;
}

void DrawableBar::paintBrandLine (juce::Graphics& g, int logoWidth, float w, float h)
{
    font = barFont (0.8f * h, -0.01f);
    font.setUnderline (true);

    g.setFont (font);
    g.setColour (juce::Colour (brandColour));
    g.drawSingleLineText ("Pellowen", (int) ((float) logoWidth + 0.01f * w), (int) (baselineShare * h),
                          juce::Justification::left);
}

void DrawableBar::paintProductName (juce::Graphics& g, float w, float h)
{
    // Replaces the underlined brand font with a plain one 20 % larger.
    font = barFont (1.2f * 0.8f * h, 0.0f);

    juce::GlyphArrangement name;
    name.addLineOfText (font, productName, 0.45f * w, 1.05f * baselineShare * h);
    g.setColour (textColour);
    name.draw (g);

    const auto side = 0.7f * h;
    // The icon square is 70 % of the height, centred vertically just right of the name: on a 40
    // pixel bar it is 28 square at y = 6.
    linkArea = { name.getBoundingBox (0, -1, true).getRight() + 0.01f * w, (h - side) * 0.5f, side, side };
}

void DrawableBar::paintIcon (juce::Graphics& g)
{
    // Assigning copies the shared globe, so scaling it into linkArea on each paint changes only
    // this bar's copy.
    icon = quenlor::getGlobeIcon();
    icon.applyTransform (icon.getTransformToScaleToFit (linkArea, true, juce::Justification::centred));
    g.setColour (textColour);
    g.fillPath (icon);
}

void DrawableBar::paintVersion (juce::Graphics& g, float w, float h)
{
    // The limit keeps the size positive on a zero-height bar.
    font.setSizeAndStyle (juce::jlimit (0.1f, 10000.0f, 0.5f * h), juce::Font::plain, 1.0f, 0.0f);

    juce::GlyphArrangement version;
    version.addLineOfText (font, versionText, 0.82f * w, baselineShare * h);
    g.setColour (juce::Colour (versionColour));
    version.draw (g);
}

bool DrawableBar::hitTest (int x, int y)
{
    const auto fx = (float) x;
    const auto fy = (float) y;
    // Half-open test against the icon square alone, so the enter, exit and press handlers fire
    // only over the icon.
    return linkArea.getX() <= fx && fx < linkArea.getRight() && linkArea.getY() <= fy && fy < linkArea.getBottom();
}

void DrawableBar::mouseEnter (const juce::MouseEvent&)
{
    textColour = juce::Colour (hoverTextColour);
    repaint();
}

void DrawableBar::mouseExit (const juce::MouseEvent&)
{
    textColour = juce::Colour (normalTextColour);
    repaint();
}

void DrawableBar::mouseDown (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::WaitCursor);

    // Only the maker's own address is ever opened (JUCE hands it to a shell on Linux).
    if (! quenlor::platform::openWebLink (link))
        quenlor::FailureReporter::reportWarning ("No browser", "Website unreachable.", quenlor::makeMessageBoxLook (*this));
}

void DrawableBar::mouseUp (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}
