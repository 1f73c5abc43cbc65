// The X-target menu of the XY pad: a choice binds the pad and is kept; dismissing the menu, or
// closing the panel with it open, changes nothing; the menu ticks the target in force.

#include "../PanelFixture.h"
#include "PanelTestSupport.h"
#include "common/HeadlessWindow.h"

using namespace nemora::test;

namespace
{
// Tests the XY pad's X-target menu through the panel. Each test opens the menu by clicking its
// button in a headless window and chooses items with the down and return keys. It then checks the
// panel's target, the pad's bound parameter ID, the button text, the ticked item and the stored
// setting. SetUp opens the editor and cancels animations; TearDown dismisses open menus, runs the
// message loop, then detaches and destroys the editor and window. Tests call TearDown themselves
// before reading the stored setting, and gtest calls it again afterwards.
class XTargetMenu : public PanelFixture
{
protected:
    void SetUp() override
    {
        openEditor();
        window = std::make_unique<HeadlessWindow> (editor->getWidth(), editor->getHeight());
        window->addAndMakeVisible (*editor);
        // Finishing animations at once leaves components at their final bounds before clicks are
        // aimed at them.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
    }

    void TearDown() override
    {
        // The dismissal is handled while the panel still exists; on the second call the window and
        // editor are already null, so detaching is skipped.
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoopFor (50.0);

        if (window != nullptr && editor != nullptr)
            window->removeChildComponent (editor.get());

        editor.reset();
        window.reset();
    }

    /** Opens the menu with a click on its button; the menu window stands inside the panel. */
    juce::Component* openMenu()
    {
        const auto before = panel().getNumChildComponents();
        window->click (window->centreOf (panel().getXTargetButton()));
        // The menu counts as open only if exactly one child was added; that newest child is
        // returned, otherwise nullptr.
        return panel().getNumChildComponents() == before + 1 ? panel().getChildComponent (before) : nullptr;
    }

    /** Chooses target n from the open menu with the keys, as a musician may. */
    void choose (juce::Component& menu, int n)
    {
        // The tests expect n down presses followed by return to select the item whose ID is n.
        for (int k = 0; k < n; ++k)
            menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Waits until the panel reports target n or patienceMs runs out; it never fails by itself,
        // so the caller's checks catch a wrong choice.
        runMessageLoopUntil ([this, n] { return panel().getXPadTarget() == n; }, patienceMs);
    }

    static int tickedItem (const juce::PopupMenu& menu)
    {
        int ticked = 0, count = 0;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            if (it.getItem().isTicked)
            {
                ticked = it.getItem().itemID;
                ++count;
            }
        }

        // If none or several items are ticked, the result is minus their count (0, -2, ...), so it
        // never equals a positive item ID.
        return count == 1 ? ticked : -count;
    }

    juce::String boundId() const
    {
        auto* parameter = editor->getMainWindow()->getXYPad().xParameter;
        // Empty string when no X parameter is bound.
        return parameter != nullptr ? parameter->getParameterID() : juce::String();
    }

    std::unique_ptr<HeadlessWindow> window;
};
} // namespace

TEST_F (XTargetMenu, AChoiceBindsThePadAndIsKeptAndTicked)
{
    EXPECT_EQ (tickedItem (panel().makeXTargetMenu()), 1) << "Width at first";

    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    choose (*menu, 6);

    EXPECT_EQ (panel().getXPadTarget(), 6);
    EXPECT_EQ (boundId(), "nfhertz");
    EXPECT_EQ (panel().getXTargetButton().getButtonText(), "X: Notch filter Hz");
    EXPECT_EQ (tickedItem (panel().makeXTargetMenu()), 6);

    TearDown();
    EXPECT_EQ (storedSetting ("glb_xdo"), 6);
}

TEST_F (XTargetMenu, DismissingTheMenuChangesNothing)
{
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    choose (*menu, 6);
    ASSERT_EQ (panel().getXPadTarget(), 6);

    ASSERT_NE (openMenu(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoopFor (100.0);

    EXPECT_EQ (panel().getXPadTarget(), 6);
    EXPECT_EQ (boundId(), "nfhertz");
    EXPECT_EQ (panel().getXTargetButton().getButtonText(), "X: Notch filter Hz");

    TearDown();
    EXPECT_EQ (storedSetting ("glb_xdo"), 6);
}

TEST_F (XTargetMenu, ClosingThePanelWithTheMenuOpenKeepsTheTarget)
{
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    choose (*menu, 3);
    ASSERT_EQ (panel().getXPadTarget(), 3);

    ASSERT_NE (openMenu(), nullptr);
    window->removeChildComponent (editor.get());
    editor.reset();
    runMessageLoopFor (100.0);

    EXPECT_EQ (storedSetting ("glb_xdo"), 3);

    openEditor();
    EXPECT_EQ (panel().getXPadTarget(), 3) << "the next panel opens on the kept target";
    EXPECT_EQ (panel().getXTargetButton().getButtonText(), "X: Filter Q Reso");
}
