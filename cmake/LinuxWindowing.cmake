# On Linux the shared code compiles JUCE 7.0.5's gui_basics module with changes to its X11
# windowing, for the plug-in's views embedded in host windows (several of them in one host):
#
# - Each embedded window keeps the screen position of its own parent window. JUCE works out
#   where such a window lies on the screen from the position of its parent, but keeps that
#   position once for the whole process, taken from whichever embedded window last looked it
#   up: with two editors open in one host both were taken to lie at the same place.
#
# - Which of the process's windows is in front at a point is asked of the X server. JUCE keeps
#   its own front-to-back order of its windows, changed only by its own clicks, so a window
#   raised by the window manager (or by the host) went unnoticed, and all editors in one host
#   shared that order: the wheel over the editor in front turned a knob of one underneath, and
#   the hover followed that one too.
#
# - An embedded window takes the keyboard only when one of its components asks for it (a text
#   field), not on every click, and hands it back to the window that had it once none of its
#   components has the keyboard focus. JUCE took the X input focus on every click and kept it,
#   and a host whose own window holds the view sees its window as focused already: a click in
#   the host's own field left the keys with the plug-in.
#
# - Events that Xlib has already read are dispatched at the next frame, not at the next event
#   that comes in: the panel under a tooltip that went is drawn again at once.
#
# The module's unity source and its two windowing files are copied from the JUCE modules at
# configure time and edited at the places below; a JUCE whose windowing no longer has them stops
# the configuration, so that the changes are looked at again.
include("${CMAKE_CURRENT_LIST_DIR}/CheckedEdit.cmake")

function(nemora_use_edited_linux_windowing shared_code_target)
    if(NOT CMAKE_SYSTEM_NAME MATCHES "Linux|BSD")
        return()
    endif()

    set(module "${JUCE_MODULES_DIR}/juce_gui_basics")
    set(original "${module}/native/juce_linux_Windowing.cpp")
    file(READ "${original}" windowing)

    macro(nemora_windowing_edit from to)
        nemora_checked_edit(windowing "${from}" "${to}" cmake/LinuxWindowing.cmake)
    endmacro()

    # Events that Xlib has already read are dispatched at the next frame. A round trip made
    # outside the connection's own callback (a sync when a window goes, a query) reads every
    # event that has arrived, and the callback runs only when more arrive: the exposure left by
    # a tooltip that went was drawn only at the next click, and the tip's picture stayed on the
    # panel (and under an open menu) until then.
    nemora_windowing_edit([=[
static int numAlwaysOnTopPeers = 0;
]=] [=[
static int numAlwaysOnTopPeers = 0;

// Set by the windowing while the display is open (juce_linux_XWindowSystem.cpp).
static std::function<void()> dispatchEventsAlreadyRead;
]=])
    nemora_windowing_edit([=[
    void onVBlank()
    {
        vBlankListeners.call ([] (auto& l) { l.onVBlank(); });
]=] [=[
    void onVBlank()
    {
        {
            auto* display = XWindowSystem::getInstance()->getDisplay();
            XWindowSystemUtilities::ScopedXLock xLock;

            // Asynchronously: an event may delete this window.
            if (display != nullptr && X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0)
                MessageManager::callAsync ([] { if (dispatchEventsAlreadyRead) dispatchEventsAlreadyRead(); });
        }

        vBlankListeners.call ([] (auto& l) { l.onVBlank(); });
]=])

    # Own parent positions.
    nemora_windowing_edit("        auto physicalParentPosition = XWindowSystem::getInstance()->getPhysicalParentScreenPosition();\n"
                          "        auto physicalParentPosition = physicalParentScreenPosition;\n")
    nemora_windowing_edit("        auto physicalBounds = XWindowSystem::getInstance()->getWindowBounds (windowH, parentWindow);\n"
                          "        auto physicalBounds = XWindowSystem::getInstance()->getWindowBounds (windowH, parentWindow);\n\n        if (parentWindow != 0)\n            physicalParentScreenPosition = XWindowSystem::getInstance()->getPhysicalParentScreenPosition();\n")
    nemora_windowing_edit("    ::Window windowH = {}, parentWindow = {};\n"
                          "    ::Window windowH = {}, parentWindow = {};\n    Point<int> physicalParentScreenPosition;\n")

    # The X server's stacking decides which window is in front at a point: a point of this window
    # is hidden when another of the process's windows overlaps it and the server shows that one
    # there. The first window of this process met on the way down from the screen's root to the
    # point is the one in front.
    nemora_windowing_edit([=[
            if (c == &component)
                break;
]=] [=[
            if (c == &component)
                continue;
]=])
    nemora_windowing_edit([=[
            if (auto* peer = static_cast<LinuxComponentPeer*> (otherPeer))
                if (peer->contains (globalToLocal (*peer, localToGlobal (*this, localPos.toFloat())).roundToInt(), true))
                    return false;
]=] [=[
            if (auto* peer = static_cast<LinuxComponentPeer*> (otherPeer))
            {
                if (peer->bounds.withZeroOrigin().contains (globalToLocal (*peer, localToGlobal (*this, localPos.toFloat())).roundToInt()))
                {
                    if (! isInFrontOfOwnWindowsAt (localPos * currentScaleFactor))
                        return false;

                    break;
                }
            }
]=])
    nemora_windowing_edit([=[
    bool contains (Point<int> localPos, bool trueIfInAChildWindow) const override
]=] [=[
    bool isInFrontOfOwnWindowsAt (Point<int> physicalLocalPos) const
    {
        auto* display = XWindowSystem::getInstance()->getDisplay();
        auto* x11 = X11Symbols::getInstance();
        XWindowSystemUtilities::ScopedXLock xLock;

        const auto root = x11->xRootWindow (display, x11->xDefaultScreen (display));
        int rootX = 0, rootY = 0, x = 0, y = 0;
        ::Window child = 0;

        if (! x11->xTranslateCoordinates (display, windowH, root, physicalLocalPos.x, physicalLocalPos.y, &rootX, &rootY, &child))
            return true;

        for (auto window = root;; window = child)
        {
            if (! x11->xTranslateCoordinates (display, root, window, rootX, rootY, &x, &y, &child) || child == None || child == windowH)
                return true;

            for (int i = ComponentPeer::getNumPeers(); --i >= 0;)
                if (auto* other = dynamic_cast<LinuxComponentPeer*> (ComponentPeer::getPeer (i)))
                    if (other != this && other->windowH == child && other->getComponent().isVisible())
                        return false;
        }
    }

    bool contains (Point<int> localPos, bool trueIfInAChildWindow) const override
]=])

    # An embedded window takes the keyboard only when a component asks for it, remembering the
    # window that had it, and gives it back there once none of its components has the focus.
    nemora_windowing_edit([=[
        if (makeActive)
        {
            setVisible (true);
            grabFocus();
        }
]=] [=[
        if (makeActive)
        {
            setVisible (true);

            if (parentWindow == 0)
                grabFocus();
        }
]=])
    nemora_windowing_edit([=[
    void grabFocus() override
    {
        if (XWindowSystem::getInstance()->grabFocus (windowH))
            isActiveApplication = true;
    }
]=] [=[
    void grabFocus() override
    {
        auto* instance = XWindowSystem::getInstance();

        if (parentWindow != 0 && ! instance->isFocused (windowH))
        {
            XWindowSystemUtilities::ScopedXLock xLock;
            int revert = 0;
            X11Symbols::getInstance()->xGetInputFocus (instance->getDisplay(), &focusToGiveBack, &revert);
        }

        if (instance->grabFocus (windowH))
            isActiveApplication = true;
    }

    void globalFocusChanged (Component* focusedComponent) override
    {
        refreshTextInputTarget();   // what the peer's own focus listener does

        auto* instance = XWindowSystem::getInstance();

        if (parentWindow == 0 || (focusedComponent != nullptr && focusedComponent->getPeer() == this) || ! instance->isFocused (windowH))
            return;

        auto* display = instance->getDisplay();
        auto* x11 = X11Symbols::getInstance();
        XWindowSystemUtilities::ScopedXLock xLock;
        XWindowAttributes attributes;

        // The window that had the keyboard, while it is still shown; the host's window otherwise.
        const auto stillShown = focusToGiveBack == PointerRoot
                             || (focusToGiveBack != None && x11->xGetWindowAttributes (display, focusToGiveBack, &attributes)
                                 && attributes.map_state == IsViewable);

        x11->xSetInputFocus (display, stillShown ? focusToGiveBack : parentWindow, RevertToParent, CurrentTime);
        x11->xFlush (display);
    }
]=])
    nemora_windowing_edit([=[
    static bool isActiveApplication;
    bool focused = false;
]=] [=[
    static bool isActiveApplication;
    bool focused = false;
    ::Window focusToGiveBack = None;
]=])

    # A focus that arrives at an embedded window after one of its components asked for it (a
    # text field being opened) leaves the keys with that component: the framework would give them
    # to the component that had them before the window last lost the focus (the on-screen
    # keyboard), which closed the field at once.
    set(original_system "${module}/native/x11/juce_linux_XWindowSystem.cpp")
    file(READ "${original_system}" system)
    nemora_checked_edit(system [=[
        peer->focused = true;
        peer->handleFocusGain();
]=] [=[
        peer->focused = true;

        if (peer->getParentWindow() == 0 || ! peer->getComponent().hasKeyboardFocus (true))
            peer->handleFocusGain();
]=] cmake/LinuxWindowing.cmake)

    nemora_checked_edit(system [=[
    // Setup input event handler
    LinuxEventLoop::registerFdCallback (X11Symbols::getInstance()->xConnectionNumber (display),
                                        [this] (int)
                                        {
                                            do
                                            {
                                                XEvent evt;

                                                {
                                                    XWindowSystemUtilities::ScopedXLock xLock;

                                                    if (! X11Symbols::getInstance()->xPending (display))
                                                        return;
]=] [=[
    // Setup input event handler
    const auto dispatchEvents = [this] (int whichEvents)
                                        {
                                            do
                                            {
                                                XEvent evt;

                                                {
                                                    XWindowSystemUtilities::ScopedXLock xLock;

                                                    if (display == nullptr || X11Symbols::getInstance()->xEventsQueued (display, whichEvents) <= 0)
                                                        return;
]=] cmake/LinuxWindowing.cmake)
    nemora_checked_edit(system [=[
                                                    windowMessageReceive (evt);
                                                }

                                            } while (display != nullptr);
                                        });
]=] [=[
                                                    windowMessageReceive (evt);
                                                }

                                            } while (display != nullptr);
                                        };

    dispatchEventsAlreadyRead = [dispatchEvents] { dispatchEvents (QueuedAlready); };
    LinuxEventLoop::registerFdCallback (X11Symbols::getInstance()->xConnectionNumber (display),
                                        [dispatchEvents] (int) { dispatchEvents (QueuedAfterFlush); });
]=] cmake/LinuxWindowing.cmake)
    nemora_checked_edit(system [=[
        LinuxEventLoop::unregisterFdCallback (X11Symbols::getInstance()->xConnectionNumber (display));
]=] [=[
        dispatchEventsAlreadyRead = nullptr;
        LinuxEventLoop::unregisterFdCallback (X11Symbols::getInstance()->xConnectionNumber (display));
]=] cmake/LinuxWindowing.cmake)

    set(generated_dir "${CMAKE_CURRENT_BINARY_DIR}/generated")
    set(generated_windowing "${generated_dir}/juce_linux_Windowing_edited.cpp")
    set(generated_system "${generated_dir}/juce_linux_XWindowSystem_edited.cpp")
    nemora_write_generated("${generated_windowing}" "${windowing}")
    nemora_write_generated("${generated_system}" "${system}")

    # The module's unity source, with its includes made absolute and the edited files in place of
    # the originals.
    set(unity_original "${module}/juce_gui_basics.cpp")
    file(READ "${unity_original}" unity)

    foreach(pair "native/juce_linux_Windowing.cpp|${generated_windowing}" "native/x11/juce_linux_XWindowSystem.cpp|${generated_system}")
        string(REPLACE "|" ";" pair "${pair}")
        list(GET pair 0 included)
        list(GET pair 1 generated)
        string(FIND "${unity}" "#include \"${included}\"" found)
        if(found EQUAL -1)
            message(FATAL_ERROR "The gui_basics module of this JUCE differs from 7.0.5's; look again at cmake/LinuxWindowing.cmake")
        endif()
        string(REPLACE "#include \"${included}\"" "#include \"${generated}\"" unity "${unity}")
    endforeach()

    string(REGEX REPLACE "#include \"([^/\"][^\"]*)\"" "#include \"${module}/\\1\"" unity "${unity}")

    set(generated_unity "${generated_dir}/juce_gui_basics_edited_windowing.cpp")
    nemora_write_generated("${generated_unity}" "${unity}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}" "${original_system}" "${unity_original}")

    set_source_files_properties("${unity_original}" PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources(${shared_code_target} PRIVATE "${generated_unity}")
endfunction()
