// Paints the standard widgets with the panel's look-and-feels, in the dark and the light
// scheme, to PNG files, so that a person can look at the style without starting the program.
//
//     NemoraLookAndFeelGallery [output folder]
//
// Writes gallery-dark.png, gallery-light.png and close-ups (3x) of their V2 and V1 knobs, and
// widgets-dark.png and widgets-light.png with the panel's own widgets (WidgetGallery.cpp), into
// the folder (by default the "gallery" folder of the build tree).

#include "GalleryPng.h"
#include "WidgetGallery.h"
#include "editor/lookandfeel/LookAndFeel_SimplyCenteredTextButtons.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>
#include <vector>

using namespace quenlor;

namespace
{
// Widgets and drawings are placed by hand at fixed coordinates, which must stay inside this 1040 ×
// 760 panel.
constexpr int panelWidth = 1040;
constexpr int panelHeight = 760;

// Built from UTF-8 bytes and shown in the plain and bold labels of addTextRows.
const juce::String glyphSample = juce::String::fromUTF8 (
    "\xc2\xb5s \xc2\xa7 \xc2\xb6 x\xc2\xb2 x\xc2\xb3 \xe2\x86\x91 \xe2\x88\x9e \xc2\xab None \xc2\xbb "
    "space effects\xe2\x80\xa6");

// GalleryPanel and its widgets refer to these members, so this must outlive the panel.
// renderScheme declares it before the panel.
struct LookAndFeels
{
    OrlithLookAndFeel_V1 v1;
    OrlithLookAndFeel_V2 v2;
    LookAndFeel_SimplyCenteredTextButtons toolbar;

    // Loads the same scheme into all three looks so the widgets of each one match.
    void load (const ColourScheme& scheme)
    {
        v1.loadColourScheme (scheme);
        v2.loadColourScheme (scheme);
        toolbar.loadColourScheme (scheme);
    }
};

/** One panel of captioned widget rows; owns its widgets. */
class GalleryPanel : public juce::Component
{
public:
    // Each add… call fixes its own rows: knobs from y 4, sliders from 130, buttons from 300, text
    // from 410, and direct drawings from 510.
    GalleryPanel (LookAndFeels& lafs, bool dark) : looks (lafs), darkScheme (dark)
    {
        setSize (panelWidth, panelHeight);
        addKnobRow();
        addLinearSliderRows();
        addButtonRows();
        addTextRows();
    }

    // Detaches each widget from its look-and-feel before the widgets are destroyed with owned.
    ~GalleryPanel() override
    {
        for (auto& c : owned)
            c->setLookAndFeel (nullptr);
    }

    /** The row of V2 knobs (left) and of V1 knobs (right). */
    juce::Rectangle<int> getKnobArea (bool v1) const { return { v1 ? 430 : 0, 20, 430, 76 }; }

    // The component's colours come through the default look-and-feel that renderScheme sets, so
    // the background and captions follow the scheme.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (findColour (juce::Label::textColourId));
        g.setFont (juce::Font (13.0f, juce::Font::bold));

        for (auto& caption : captions)
            g.drawText (caption.text, caption.area, juce::Justification::centredLeft);

        // Menus, tooltip and meters have no widget on the panel, so they are drawn straight on it
        // after the captions.
        paintDirectDrawings (g);
    }

private:
    struct Caption
    {
        juce::String text;
        juce::Rectangle<int> area;
    };

    LookAndFeels& looks;
    bool darkScheme;
    // Owns every child. The references that add returns stay valid when the vector grows, because
    // the unique_ptr targets do not move.
    std::vector<std::unique_ptr<juce::Component>> owned;
    std::vector<Caption> captions;

    // Sets the bounds and the optional look, makes the widget visible, then hands ownership to
    // owned. Without a look, the widget uses the default.
    template <typename ComponentType>
    ComponentType& add (std::unique_ptr<ComponentType> component, juce::Rectangle<int> bounds,
                        juce::LookAndFeel* laf = nullptr)
    {
        auto& ref = *component;
        ref.setBounds (bounds);

        if (laf != nullptr)
            ref.setLookAndFeel (laf);

        addAndMakeVisible (ref);
        owned.push_back (std::move (component));
        return ref;
    }

    void caption (const juce::String& text, int x, int y, int w = 300)
    {
        captions.push_back ({ text, { x, y, w, 16 } });
    }

    // An interval of 0 keeps the slider continuous. A 48 × 16 text box is set only when a position
    // is given.
    juce::Slider& addSlider (juce::Slider::SliderStyle style, juce::Rectangle<int> bounds, double value,
                             juce::LookAndFeel* laf, juce::Range<double> range = { 0.0, 1.0 },
                             juce::Slider::TextEntryBoxPosition box = juce::Slider::NoTextBox)
    {
        auto& s = add (std::make_unique<juce::Slider> (style, box), bounds, laf);
        s.setRange (range, 0.0);
        s.setValue (value, juce::dontSendNotification);
        s.setNumDecimalPlacesToDisplay (2);

        if (box != juce::Slider::NoTextBox)
            s.setTextBoxStyle (box, false, 48, 16);

        return s;
    }

    void addKnobRow()
    {
        caption ("Rotary knobs: V2 (dark scheme's)  |  V1 with the knob picture (light scheme's)", 10, 4, 700);
        int x = 10;

        // V2 knobs, then V1 knobs, in one row. The seven V2 knobs end at x = 393, and the 40 px
        // gap starts V1 at 433, inside getKnobArea(true).
        for (auto* laf : { static_cast<juce::LookAndFeel*> (&looks.v2), static_cast<juce::LookAndFeel*> (&looks.v1) })
        {
            for (auto [size, value, enabled] : { std::tuple { 64, 0.7, true }, std::tuple { 48, 0.0, true },
                                                 std::tuple { 48, 1.0, true }, std::tuple { 48, 0.4, false },
                                                 std::tuple { 29, 0.5, true }, std::tuple { 28, 0.5, true },
                                                 std::tuple { 20, 0.8, false } })
            {
                // Knobs are centred on a 64 px row: a 48 px knob sits at y = 24 + 8 = 32.
                auto& knob = addSlider (juce::Slider::RotaryHorizontalVerticalDrag, { x, 24 + (64 - size) / 2, size, size },
                                        value, laf);
                knob.setEnabled (enabled);
                x += size + 14;
            }

            x += 40;
        }

        caption ("sizes 64, 48 (min), 48 (max), 48 disabled, 29 (large), 28 (small), 20 disabled", 10, 96, 700);
    }

    void addLinearSliderRows()
    {
        const int top = 130;
        caption ("Linear sliders (track): 0..1, -1..+1 at 0.5, disabled, two-value, three-value, text box", 10, top, 800);

        addSlider (juce::Slider::LinearHorizontal, { 10, top + 20, 150, 24 }, 0.65, &looks.v2);
        addSlider (juce::Slider::LinearHorizontal, { 170, top + 20, 150, 24 }, 0.5, &looks.v2, { -1.0, 1.0 });
        addSlider (juce::Slider::LinearHorizontal, { 330, top + 20, 150, 24 }, 0.3, &looks.v2).setEnabled (false);

        auto& two = addSlider (juce::Slider::TwoValueHorizontal, { 490, top + 20, 150, 24 }, 0.5, &looks.v2);
        two.setMinAndMaxValues (0.2, 0.8, juce::dontSendNotification);

        // The three-value slider draws its 0.5 value between the ends 0.1 and 0.9. The two-value
        // one uses only its ends.
        auto& three = addSlider (juce::Slider::ThreeValueHorizontal, { 650, top + 20, 150, 24 }, 0.5, &looks.v2);
        three.setMinAndMaxValues (0.1, 0.9, juce::dontSendNotification);

        addSlider (juce::Slider::LinearHorizontal, { 810, top + 20, 210, 24 }, 0.25, &looks.v2, { 0.0, 1.0 },
                   juce::Slider::TextBoxRight);

        // Four vertical sliders 30 px apart from x = 10, so the disabled one follows at x = 130.
        int x = 10;

        for (auto value : { 0.0, 0.3, 0.6, 1.0 })
        {
            addSlider (juce::Slider::LinearVertical, { x, top + 52, 24, 90 }, value, &looks.v2);
            x += 30;
        }

        addSlider (juce::Slider::LinearVertical, { x, top + 52, 24, 90 }, 0.5, &looks.v2).setEnabled (false);
        caption ("vertical", 10, top + 144, 150);

        caption ("Bar sliders: 0..1, centre mode -5..5 (left and right of 0), -12..12, disabled, vertical bar", 170, top + 52, 800);
        addSlider (juce::Slider::LinearBar, { 170, top + 72, 110, 23 }, 0.3, &looks.v2, { 0.0, 1.0 }, juce::Slider::TextBoxLeft);
        // Values on both sides of 0 in a −5 … 5 range, so the bar's fill shows from either side.
        addSlider (juce::Slider::LinearBar, { 290, top + 72, 110, 23 }, -2.5, &looks.v2, { -5.0, 5.0 }, juce::Slider::TextBoxLeft);
        addSlider (juce::Slider::LinearBar, { 410, top + 72, 110, 23 }, 3.0, &looks.v2, { -5.0, 5.0 }, juce::Slider::TextBoxLeft);
        addSlider (juce::Slider::LinearBar, { 530, top + 72, 110, 23 }, 4.0, &looks.v2, { -12.0, 12.0 }, juce::Slider::TextBoxLeft);
        addSlider (juce::Slider::LinearBar, { 650, top + 72, 110, 23 }, 0.6, &looks.v2, { 0.0, 1.0 }, juce::Slider::TextBoxLeft)
            .setEnabled (false);
        addSlider (juce::Slider::LinearBarVertical, { 780, top + 52, 24, 90 }, 0.6, &looks.v2, { 0.0, 1.0 }, juce::Slider::TextBoxLeft);

        caption ("Increment/decrement slider", 170, top + 104, 300);
        addSlider (juce::Slider::IncDecButtons, { 170, top + 122, 150, 22 }, 0.5, &looks.v2, { 0.0, 1.0 },
                   juce::Slider::TextBoxLeft);
    }

    juce::TextButton& addTextButton (const juce::String& text, juce::Rectangle<int> bounds, juce::LookAndFeel* laf)
    {
        return add (std::make_unique<juce::TextButton> (text), bounds, laf);
    }

    void addButtonRows()
    {
        const int top = 300;
        caption ("Text buttons (V2 bold captions): plain, toggled on, disabled, connected, toolbar look (14 high)", 10, top, 900);

        addTextButton ("Mono", { 10, top + 20, 80, 24 }, &looks.v2);
        addTextButton ("Legato", { 100, top + 20, 80, 24 }, &looks.v2).setToggleState (true, juce::dontSendNotification);
        addTextButton ("Sync", { 190, top + 20, 80, 24 }, &looks.v2).setEnabled (false);

        // L, M and R sit edge to edge, 40 px each, and declare their joined sides, so the look
        // draws one segmented control with M toggled on.
        auto& left = addTextButton ("L", { 290, top + 20, 40, 24 }, &looks.v2);
        left.setConnectedEdges (juce::Button::ConnectedOnRight);
        auto& middle = addTextButton ("M", { 330, top + 20, 40, 24 }, &looks.v2);
        middle.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        middle.setToggleState (true, juce::dontSendNotification);
        auto& right = addTextButton ("R", { 370, top + 20, 40, 24 }, &looks.v2);
        right.setConnectedEdges (juce::Button::ConnectedOnLeft);

        addTextButton ("V1 caption", { 430, top + 20, 100, 24 }, &looks.v1);
        // The toolbar buttons are 14 px high and set 5 px lower, which centres them on the 24 px
        // row.
        addTextButton ("save", { 550, top + 25, 60, 14 }, &looks.toolbar);
        addTextButton ("<", { 620, top + 25, 20, 14 }, &looks.toolbar);
        addTextButton (">", { 644, top + 25, 20, 14 }, &looks.toolbar);

        caption ("Toggle buttons: off, on, disabled on", 10, top + 52, 400);
        add (std::make_unique<juce::ToggleButton> ("Arp on"), { 10, top + 70, 110, 24 }, &looks.v2);
        add (std::make_unique<juce::ToggleButton> ("Notch"), { 130, top + 70, 110, 24 }, &looks.v2)
            .setToggleState (true, juce::dontSendNotification);
        auto& disabledToggle = add (std::make_unique<juce::ToggleButton> ("Retrig"), { 250, top + 70, 110, 24 }, &looks.v2);
        disabledToggle.setToggleState (true, juce::dontSendNotification);
        disabledToggle.setEnabled (false);

        caption ("Combo boxes: enabled, disabled", 420, top + 52, 400);
        for (int i = 0; i < 2; ++i)
        {
            // Item IDs start at 1, so setSelectedId (1) shows "Pitch". Only the first combo box is
            // enabled.
            auto& combo = add (std::make_unique<juce::ComboBox>(), { 420 + i * 130, top + 70, 120, 22 }, &looks.v2);
            combo.addItemList ({ "Pitch", "Cutoff", "Width" }, 1);
            combo.setSelectedId (1, juce::dontSendNotification);
            combo.setEnabled (i == 0);
        }

        caption ("Scroll bars", 700, top + 52, 200);
        for (int i = 0; i < 2; ++i)
        {
            // true makes the first bar vertical (8 × 80) and the second horizontal (160 × 8). Both
            // show 30 … 40 of 0 … 100.
            auto& bar = add (std::make_unique<juce::ScrollBar> (i == 0), i == 0 ? juce::Rectangle<int> { 700, top + 70, 8, 80 }
                                                                               : juce::Rectangle<int> { 720, top + 70, 160, 8 },
                             &looks.v2);
            bar.setRangeLimits (0.0, 100.0);
            bar.setCurrentRange (30.0, 40.0);
        }
    }

    void addTextRows()
    {
        const int top = 410;
        caption ("Labels (regular, bold, disabled) and the panel typeface's glyphs", 10, top, 600);

        auto& plain = add (std::make_unique<juce::Label> ("plain", glyphSample), { 10, top + 18, 420, 20 }, &looks.v2);
        plain.setFont (juce::Font (15.0f));
        auto& bold = add (std::make_unique<juce::Label> ("bold", glyphSample), { 10, top + 40, 420, 20 }, &looks.v2);
        bold.setFont (juce::Font (15.0f, juce::Font::bold));
        auto& disabled = add (std::make_unique<juce::Label> ("disabled", "Disabled label"), { 10, top + 62, 200, 20 }, &looks.v2);
        disabled.setEnabled (false);

        caption ("Text editor", 460, top, 200);
        auto& editor = add (std::make_unique<juce::TextEditor>(), { 460, top + 18, 200, 24 }, &looks.v2);
        // The false argument sets the text without sending a change message.
        editor.setText (juce::String::fromUTF8 ("Warm pad \xe2\x80\x94 init"), false);
    }

    void paintDirectDrawings (juce::Graphics& g)
    {
        const int top = 510;

        g.setColour (findColour (juce::Label::textColourId));
        g.setFont (juce::Font (13.0f, juce::Font::bold));
        g.drawText ("Popup-menu items, V1 (left) and V2 (right)", 10, top, 460, 16, juce::Justification::centredLeft);

        paintMenu (g, looks.v1, { 10, top + 20, 220, 24 });
        paintMenu (g, looks.v2, { 250, top + 20, 220, 24 });
        g.setFont (juce::Font (13.0f, juce::Font::bold));

        g.setColour (findColour (juce::Label::textColourId));
        g.drawText ("Tooltip", 500, top, 200, 16, juce::Justification::centredLeft);
        paintTooltip (g, { 500, top + 20 });

        g.setColour (findColour (juce::Label::textColourId));
        g.drawText ("Level meters at 0.0, 0.5, 1.0", 500, top + 110, 300, 16, juce::Justification::centredLeft);

        // Each meter gets its own origin and a 150 × 18 clip, 24 px apart, at levels 0, 0.5 and 1.
        // The save state undoes the origin and clip each time.
        for (int i = 0; i < 3; ++i)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (500, top + 130 + i * 24);
            g.reduceClipRegion (0, 0, 150, 18);
            looks.v2.drawLevelMeter (g, 150, 18, 0.5f * (float) i);
        }
    }

    // looks.v2 is passed here as well, so OrlithLookAndFeel_V2 binds to a V1 reference.
    void paintMenu (juce::Graphics& g, OrlithLookAndFeel_V1& laf, juce::Rectangle<int> row)
    {
        juce::Graphics::ScopedSaveState state (g);
        // Room for six full rows plus a 10 px separator: 6·24 + 10 = 154 px.
        const auto menuArea = row.withHeight (row.getHeight() * 6 + 10);
        g.reduceClipRegion (menuArea);
        g.setColour (laf.findColour (juce::PopupMenu::backgroundColourId));
        g.fillRect (menuArea);

        struct Item { const char* text; bool active, highlighted, ticked, subMenu, separator; };
        const Item items[] = { { "Pitch", true, false, false, false, false },
                               { "Cutoff", true, true, false, false, false },
                               { "Width", true, false, true, false, false },
                               { "Glide", false, false, false, false, false },
                               { "More", true, false, false, true, false },
                               { "", true, false, false, false, true },
                               { "Reset", true, false, false, false, false } };

        auto r = row;

        for (auto& item : items)
        {
            // The separator takes 10 px, and each item starts at the bottom of the one before.
            const auto area = item.separator ? r.withHeight (10) : r;
            // Every item shows the same shortcut text, with no icon and no custom text colour.
            laf.drawPopupMenuItem (g, area, item.separator, item.active, item.highlighted, item.ticked, item.subMenu,
                                   item.text, "Ctrl+K", nullptr, nullptr);
            r.setY (area.getBottom());
        }
    }

    void paintTooltip (juce::Graphics& g, juce::Point<int> at)
    {
        const juce::String tip ("Enable MIDI velocity modulation for 'Width'. Double click to edit the synth own BPM.");
        // The bounds are asked for at the origin of a 2000 × 2000 area, so only their size is
        // used. The drawing is shifted to at afterwards.
        const auto bounds = looks.v2.getTooltipBounds (tip, { 0, 0 }, { 0, 0, 2000, 2000 });

        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (at);
        g.reduceClipRegion (bounds.withZeroOrigin());
        looks.v2.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
    }
};

bool renderScheme (const juce::File& folder, bool dark)
{
    LookAndFeels looks;
    // The scheme is loaded before the look becomes the default, so fonts and colours resolve
    // through the loaded look.
    looks.load (dark ? darkColourScheme() : lightColourScheme());

    // As on the panel: V2 is the program's default look-and-feel, and fonts are looked up
    // through it.
    juce::LookAndFeel::setDefaultLookAndFeel (&looks.v2);
    // Fonts cached under the previous scheme or look are dropped, so they are looked up again
    // through this default. The cache is cleared again at the end, so the next run starts fresh.
    juce::Typeface::clearTypefaceCache();

    bool ok = true;

    {
        // Scoped so the panel, and its hold on the looks, is gone before the default look-and-feel
        // is reset and looks goes out of scope.
        GalleryPanel panel (looks, dark);
        const auto name = juce::String ("gallery-") + (dark ? "dark" : "light");

        // Paint once so that the sliders settle their paint-time state (a disabled track
        // slider fades at its first paint), then take the picture.
        panel.createComponentSnapshot (panel.getLocalBounds());
        ok = writeGalleryPng (panel.createComponentSnapshot (panel.getLocalBounds()), folder.getChildFile (name + ".png")) && ok;
        // Knob close-ups at scale 3: the 430 × 76 area gives 1290 × 228 px.
        ok = writeGalleryPng (panel.createComponentSnapshot (panel.getKnobArea (false), true, 3.0f),
                       folder.getChildFile (name + "-knobs-v2-3x.png")) && ok;
        ok = writeGalleryPng (panel.createComponentSnapshot (panel.getKnobArea (true), true, 3.0f),
                       folder.getChildFile (name + "-knobs-v1-3x.png")) && ok;
    }

    // The default look-and-feel is cleared before looks is destroyed, so it does not point at a
    // deleted object.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
    return ok;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // A relative argument resolves against the working directory. With no argument the build-tree
    // folder is used.
    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File (NEMORA_GALLERY_FOLDER));

    // createDirectory also succeeds when the folder already exists.
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // && stops at the first failure, so the pictures after a failed one are not written.
    const auto ok = renderScheme (folder, true) && renderScheme (folder, false)
                 && renderWidgetGallery (folder, true) && renderWidgetGallery (folder, false);
    std::cout << (ok ? "wrote the gallery to " : "failed to write the gallery to ") << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
