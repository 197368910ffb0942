#pragma once
// A top-level X11 window of a fixed size for the desktop host to draw into. It speaks
// the phone's language: the left mouse button is a finger (press, drag, release), Escape
// is the back key and F1 the menu key, Return and Backspace are the soft keyboard's
// return and delete keys, the keys of characters type them, and the close button asks
// the client to end.
#include <string>
#include <vector>

// Xlib's types, declared here so that its macros (None, Bool, Status...) stay out of
// everything that includes the surface.
struct _XDisplay; // Display
union _XEvent;    // XEvent

namespace stage {

struct WindowEvent {
    enum Kind {
        kTouchDown,
        kTouchMove,
        kTouchUp,
        kKeyBack,
        kKeyMenu,
        kKeyReturn,
        kKeyBackspace,
        kText
    };
    Kind kind = kTouchDown;
    float x = 0, y = 0; // window pixels, y downwards; touches only
    std::string text;   // the typed character as UTF-8; kText only
};

class X11Window {
public:
    X11Window() = default;
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    // Connects to the X server DISPLAY names. False with the reason when there is none
    // (nothing is logged: the caller decides what a missing display means).
    bool openDisplay(std::string& error);
    // Creates and shows the window with the given visual of the open display.
    bool create(unsigned long visualId, int width, int height, const std::string& title,
                std::string& error);

    _XDisplay* display() const { return m_display; }
    unsigned long window() const { return m_window; } // the X Window id

    // Takes every event that has arrived, in order; the ones the game does not use are
    // dropped.
    std::vector<WindowEvent> pollEvents();
    // Whether the close button was pressed (seen by pollEvents).
    bool isCloseRequested() const { return m_bCloseRequested; }

private:
    bool translate(const _XEvent& event, WindowEvent& out);
    WindowEvent touch(WindowEvent::Kind kind, int x, int y) const;

    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;       // Window
    unsigned long m_colormap = 0;     // Colormap
    unsigned long m_deleteWindow = 0; // Atom of WM_DELETE_WINDOW
    int m_width = 0;
    int m_height = 0;
    bool m_bPressed = false;
    bool m_bCloseRequested = false;
};

} // namespace stage
