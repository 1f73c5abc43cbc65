// The panel's own widgets, in the states a person wants to check by eye.

#include "WidgetGallery.h"

#include "GalleryPng.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"
#include "editor/panel/ArpSpaceBackground.h"
#include "editor/panel/ColourArithmetic.h"
#include "editor/panel/TopSpaceBackground.h"
#include "editor/widgets/ButtonsSetN.h"
#include "editor/widgets/ClickToggle.h"
#include "editor/widgets/CustomMidiKeys.h"
#include "editor/widgets/DrawableBar.h"
#include "editor/widgets/HelpWidget.h"
#include "editor/widgets/NameDisplay.h"
#include "editor/widgets/PassiveLed.h"
#include "editor/widgets/SliderXY.h"
#include "editor/widgets/WaveView.h"
#include "platform/WebLink.h"

#include "NemoraBinaryData.h"

#include <memory>
#include <vector>

using namespace quenlor;

namespace
{
// A component that owns every widget it shows, each placed at fixed coordinates on an 820 by 450
// canvas, with text captions painted above the groups.
class WidgetPanel : public juce::Component
{
public:
    explicit WidgetPanel (juce::LookAndFeel& look)
    {
        // The look is set before any child is added; the children, which have no look of their
        // own, take it from this panel through the parent chain.
        setLookAndFeel (&look);
        setSize (820, 450);
        addToggles();
        addCaptionsAndHelp();
        addLamps();
        addButtonSet();
        addPad();
        addKeyboard();
        addAboutBar();
        addWaveViews();
    }

    // Drops the pointer to the caller's look-and-feel before the panel is destroyed, so the
    // component no longer refers to an object it does not own.
    ~WidgetPanel() override { setLookAndFeel (nullptr); }

    /** The small widgets in the top rows, for the close-up. */
    juce::Rectangle<int> getSmallWidgetsArea() const { return { 0, 0, 420, 160 }; }

    // Only the background and the caption texts are drawn here; each widget paints itself as a
    // child on top.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (findColour (juce::Label::textColourId));
        g.setFont (juce::Font (12.0f, juce::Font::bold));

        for (auto& caption : captions)
            g.drawText (caption.text, caption.area, juce::Justification::centredLeft);
    }

private:
    struct Caption
    {
        juce::String text;
        juce::Rectangle<int> area;
    };

    std::vector<std::unique_ptr<juce::Component>> owned;
    std::vector<Caption> captions;
    juce::MidiKeyboardState keyboardState;
    juce::Image logo { juce::ImageCache::getFromMemory (NemoraBinaryData::logo_png, NemoraBinaryData::logo_pngSize) };

    // Creates the component, places it, shows it and keeps ownership in `owned`. The returned
    // reference stays valid when the vector grows, because the vector moves the unique pointers
    // and never the components they point to.
    template <typename ComponentType, typename... Args>
    ComponentType& add (juce::Rectangle<int> bounds, Args&&... args)
    {
        auto component = std::make_unique<ComponentType> (std::forward<Args> (args)...);
        auto& ref = *component;
        ref.setBounds (bounds);
        addAndMakeVisible (ref);
        owned.push_back (std::move (component));
        return ref;
    }

    // Every caption is a 14 pixel high strip, 400 pixels wide unless a width is given.
    void caption (const juce::String& text, int x, int y, int w = 400) { captions.push_back ({ text, { x, y, w, 14 } }); }

    void addToggles()
    {
        caption ("ClickToggle: off, on, disabled (glow in every state)", 8, 4);
        int x = 8;

        for (auto [text, on, enabled] : { std::tuple { "Noise", false, true }, std::tuple { "HQ", true, true },
                                          std::tuple { "Fast Env", false, true }, std::tuple { "Velo: Width", true, true },
                                          std::tuple { "ON", true, false } })
        {
            // Eight pixels per character with a floor of 28. For example, "HQ" gives 16, which is
            // raised to 28, and "Velo: Width" gives 88.
            const auto width = juce::jmax (28, juce::String (text).length() * 8);
            auto& toggle = add<ClickToggle> ({ x, 22, width, 14 }, text);
            toggle.setToggleState (on, juce::dontSendNotification);
            toggle.setEnabled (enabled);
            x += width + 12;
        }
    }

    void addCaptionsAndHelp()
    {
        caption ("NameDisplay (the last squeezed), HelpWidget", 8, 44);
        int x = 8;

        for (auto text : { "Voices", "PB", "MW", "Velo Pattern" })
        {
            // Four displays at a 64 pixel pitch leave x at 8 + 4 * 64 = 264, so the help widget
            // sits at 272.
            add<NameDisplay> ({ x, 62, 60, 14 }, text);
            x += 64;
        }

        add<HelpWidget> ({ x + 8, 63, 12, 12 }).setTooltip ("help");
    }

    void addLamps()
    {
        caption ("PassiveLed lamps 0, 0.25, 0.5, 1; meters at silence, -14, -6, 0 dB, +2", 8, 84);
        int x = 8;

        // The four small lamps step 16 pixels each, so the meters start at x = 72.
        for (auto level : { 0.0f, 0.25f, 0.5f, 1.0f })
        {
            add<PassiveLed> ({ x, 104, 8, 8 }).setLevel (level);
            x += 16;
        }

        for (auto level : { 0.0f, 0.2f, 0.5f, 1.0f, 1.3f })
        {
            auto& meter = add<PassiveLed> ({ x, 100, 26, 18 });
            meter.meterMode = true;

            // Settle the smoothing first, except for the one reading a single step from silence.
            for (int i = 0; i < (juce::approximatelyEqual (level, 0.2f) ? 0 : 60); ++i)
                meter.setLevel (level);

            // For 0.2 this is the only call and it uses 1.0, so that meter shows one step from
            // silence towards full level. Every other meter gets one more call at its own, already
            // settled, level.
            meter.setLevel (juce::approximatelyEqual (level, 0.2f) ? 1.0f : level);
            x += 32;
        }
    }

    void addButtonSet()
    {
        caption ("ButtonsSetN (ST selected)", 8, 124);
        // Items are added first, then laid out inside the same bounds. Selecting id 2 picks "ST"
        // and notifies listeners synchronously.
        auto& set = add<ButtonsSetN> ({ 8, 140, 42, 14 }, 3);
        set.addItem ("off", 1);
        set.addItem ("ST", 2);
        set.addItem ("xP", 3);
        set.setBoundsAndLayout ({ 8, 140, 42, 14 });
        set.setSelectedId (2, juce::sendNotificationSync);
    }

    void addPad()
    {
        caption ("SliderXY, handle at (0.7, 0.3)", 600, 4, 210);
        auto& pad = add<SliderXY> ({});
        pad.setupPad();   // the panel's place, (600, 23, 161, 161)
        // The handle's centre can move from half a handle to 161 minus half a handle, so the
        // travel is the pad's side less one handle.
        const auto travel = 161.0f - pad.getHandleSize();
        // Both coordinates use 0.7 of the travel plus half a handle, which keeps the whole handle
        // inside the pad.
        pad.setHandlePosition (0.7f * travel + pad.getHandleSize() / 2.0f, 0.7f * travel + pad.getHandleSize() / 2.0f);
    }

    void addKeyboard()
    {
        caption ("CustomMidiKeys 24..110, highlighted 96, C4 and E4 held", 8, 196);
        auto& keys = add<CustomMidiKeys> ({ 8, 214, 776, 29 }, keyboardState);
        keys.setAvailableRange (24, 110);
        keys.setScrollButtonsVisible (false);
        // The range 24..110 has 51 white keys (seven octaves of seven, plus the two from 108 to
        // 110), so each gets 776 / 51 pixels and together they fill the strip.
        keys.setKeyWidth (776.0f / 51.0f);
        keys.setBounds (8, 214, 776, 29);
        // The keys are held through the shared state that the keyboard draws from, not on the
        // widget itself.
        keyboardState.noteOn (1, 60, 1.0f);
        keyboardState.noteOn (1, 64, 1.0f);
    }

    void addWaveViews()
    {
        caption ("WaveView: the default sound (ST); xP with Mod Mix 0.4; off with noise", 8, 326, 600);
        struct Settings { float pitch, width, mode, modMix; bool noise; };

        int y = 344;

        for (auto s : { Settings { 0.5f, 0.304f, 1.0f, 0.0f, false }, Settings { 0.7f, 0.6f, 2.0f, 0.4f, false },
                        Settings { 0.3f, 0.5f, 0.0f, 0.0f, true } })
        {
            auto& view = add<WaveView> ({ 24, y, 756, 32 });
            view.pitch = s.pitch;
            view.width = 0.98f * s.width;
            view.pitchMode = s.mode;
            view.modMix = s.modMix;
            view.noiseOn = s.noise;
            view.noiseLevel = 0.2f;
            // Called after every field is set, so the view draws with the new values.
            view.setNeedsRedraw();
            y += 34;
        }
    }

    void addAboutBar()
    {
        caption ("DrawableBar, plain and with the mouse on the globe", 8, 256);

        for (int i = 0; i < 2; ++i)
        {
            // Two bars, 24 pixels apart: y = 274 for the plain one and 298 for the hovered one.
            auto& bar = add<DrawableBar> ({ 9, 274 + i * 24, 786, 18 });
            bar.versionText = "v0.9.5 [16 Feb 2025] Intel App  ";
            bar.logo = &logo;
            bar.setContent ("Nemora ", platform::makerHomePage());

            if (i == 1)
            {
                bar.createComponentSnapshot (bar.getLocalBounds());   // places the globe
                // A synthetic enter event at the bar's origin, with the bar as both event and
                // origin component. The snapshot then shows the bar in its hovered state.
                bar.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                                  0.0f, 0.0f, 0.0f, &bar, &bar, juce::Time(), {}, juce::Time(), 0, false));
            }
        }
    }
};

/** The panel's section backgrounds where the main window places them, on the panel's own
    background tone. */
class PanelSections : public juce::Component
{
public:
    // Places the top and arpeggiator section backgrounds at fixed bounds and passes the theme flag
    // to each.
    PanelSections (juce::LookAndFeel& look, bool dark) : darkTheme (dark)
    {
        setLookAndFeel (&look);
        setSize (804, 385);

        topBackground.darkTheme = dark;
        topBackground.setBounds (0, 0, 804, 148);
        addAndMakeVisible (topBackground);

        // The title image is built at four times the section's 612 by 42 bounds.
        arpBackground.buildTitleImage ({ 0, 0, 4 * 612, 4 * 42 });
        arpBackground.darkTheme = dark;
        arpBackground.setBounds (96, 239, 612, 42);
        addAndMakeVisible (arpBackground);
    }

    ~PanelSections() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        const auto base = findColour (juce::ResizableWindow::backgroundColourId);
        // The panel's tone is the scheme's background colour scaled by one factor for dark and
        // another for light.
        g.fillAll (scaleColour (base, darkTheme ? 0.71428573f : 0.8333333f));
    }

    // The close-up spans x 90..714 and y 140..286. It holds the arpeggiator section (96..708,
    // 239..281) with margins and the bottom 8 pixels of the top section.
    juce::Rectangle<int> getArpArea() const { return { 90, 140, 624, 146 }; }

private:
    bool darkTheme;
    TopSpaceBackground topBackground { 52 };
    ArpSpaceBackground arpBackground;
};
} // namespace

// Renders two snapshots of the widget panel and two of the panel sections in one scheme. Returns
// true only if all four files were written. Each write is placed before `&& ok`, so a failed write
// does not skip the ones after it.
bool renderWidgetGallery (const juce::File& folder, bool dark)
{
    OrlithLookAndFeel_V2 look;
    look.loadColourScheme (dark ? darkColourScheme() : lightColourScheme());
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    // The typeface cache is cleared after the new default look is installed, so fonts are looked
    // up again under it. The same is done once the look is removed.
    juce::Typeface::clearTypefaceCache();

    bool ok = true;

    {
        // Each scene lives in its own block, so it is destroyed before the default look is reset
        // and before `look` goes out of scope.
        WidgetPanel panel (look);

        const auto name = juce::String ("widgets-") + (dark ? "dark" : "light");
        ok = writeGalleryPng (panel.createComponentSnapshot (panel.getLocalBounds()), folder.getChildFile (name + ".png")) && ok;
        // The close-up keeps the children and is rendered at three times the resolution.
        ok = writeGalleryPng (panel.createComponentSnapshot (panel.getSmallWidgetsArea(), true, 3.0f),
                              folder.getChildFile (name + "-small-3x.png")) && ok;
    }

    {
        PanelSections sections (look, dark);

        const auto name = juce::String ("panel-sections-") + (dark ? "dark" : "light");
        ok = writeGalleryPng (sections.createComponentSnapshot (sections.getLocalBounds()), folder.getChildFile (name + ".png")) && ok;
        ok = writeGalleryPng (sections.createComponentSnapshot (sections.getArpArea(), true, 2.0f),
                              folder.getChildFile (name + "-arp-2x.png")) && ok;
    }

    // The default is cleared before the local look is destroyed; otherwise it would keep pointing
    // at that object after the function returns.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
    return ok;
}
