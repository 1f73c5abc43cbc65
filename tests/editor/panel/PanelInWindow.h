/*
 * Test fixture that opens the editor as the child of a headless window sized to it, clicks a
 * component's centre through that window, and tears the two down in a set order.
 */
#pragma once

#include "../PanelFixture.h"
#include "PanelTestSupport.h"
#include "common/HeadlessWindow.h"

#include <memory>

namespace nemora::test
{
/** The editor in a headless window, so that clicks take the framework's road. */
class PanelInWindow : public PanelFixture
{
public:
    void openInWindow()
    {
        openEditor();
        window = std::make_unique<HeadlessWindow> (editor->getWidth(), editor->getHeight());
        window->addAndMakeVisible (*editor);
    }

    void TearDown() override
    {
        // Open menus are closed and posted messages handled while the editor still exists.
        juce::PopupMenu::dismissAllActiveMenus();
        dispatchPostedMessages();

        // Either pointer is null when openInWindow was never called; the editor is detached before
        // either is destroyed.
        if (window != nullptr && editor != nullptr)
            window->removeChildComponent (editor.get());

        editor.reset();
        window.reset();
    }

    void click (const juce::Component& c) { window->click (window->centreOf (c)); }

    juce::Button& button (const char* id)
    {
        auto* b = dynamic_cast<juce::Button*> (findById (id));
        EXPECT_NE (b, nullptr) << id;
        return *b;
    }

    juce::Slider& veloPattern()
    {
        auto& view = panel().getArpView();
        // The arpeggiator view's slider list is indexed by its own velocity-pattern index.
        return *view.getSliders()[view.getVeloPatternIndex()];
    }

    std::unique_ptr<HeadlessWindow> window;
};
} // namespace nemora::test
