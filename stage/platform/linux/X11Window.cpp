#include "stage/platform/linux/X11Window.h"

#include "stage/io/Utf8.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>

namespace stage {
namespace {
// The character a key types: Latin-1 symbols are their own code points, and the symbols
// of other characters carry theirs above 0x01000000. Keys held with Control type none.
char32_t typedCharacter(KeySym key, unsigned int state) {
    if (state & ControlMask)
        return 0;
    if ((key >= 0x20 && key <= 0x7E) || (key >= 0xA0 && key <= 0xFF))
        return static_cast<char32_t>(key);
    const auto code = static_cast<char32_t>(key & 0x00FFFFFF);
    if ((key & 0xFF000000) == 0x01000000 && code >= 0xA0 && code <= 0x10FFFF)
        return code;
    return 0;
}
} // namespace

X11Window::~X11Window() {
    if (!m_display)
        return;
    if (m_window)
        XDestroyWindow(m_display, m_window);
    if (m_colormap)
        XFreeColormap(m_display, m_colormap);
    XCloseDisplay(m_display);
}

bool X11Window::openDisplay(std::string& error) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        error = "DISPLAY is not set";
        return false;
    }
    m_display = XOpenDisplay(name);
    if (!m_display) {
        error = std::string("cannot open the X display ") + name;
        return false;
    }
    return true;
}

bool X11Window::create(unsigned long visualId, int width, int height, const std::string& title,
                       std::string& error) {
    XVisualInfo wanted{};
    wanted.visualid = visualId;
    int count = 0;
    XVisualInfo* info = XGetVisualInfo(m_display, VisualIDMask, &wanted, &count);
    if (!info || count < 1) {
        error = "the GL config has no X visual";
        return false;
    }
    Window root = RootWindow(m_display, info->screen);
    // A visual other than the root's (a 32-bit one, say) needs its own colormap, and a
    // border pixel, or the server refuses the window.
    m_colormap = XCreateColormap(m_display, root, info->visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = m_colormap;
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | Button1MotionMask | KeyPressMask;
    m_window =
        XCreateWindow(m_display, root, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, info->depth, InputOutput, info->visual,
                      CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    XFree(info);
    if (!m_window) {
        error = "XCreateWindow failed";
        return false;
    }
    m_width = width;
    m_height = height;
    XStoreName(m_display, m_window, title.c_str());
    // The surface has the size the game was started with: the window keeps it.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PSize | PMinSize | PMaxSize;
    hints->width = hints->min_width = hints->max_width = width;
    hints->height = hints->min_height = hints->max_height = height;
    XSetWMNormalHints(m_display, m_window, hints);
    XFree(hints);
    // Without this the window manager's close button would kill the connection.
    m_deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    Atom protocols[] = {m_deleteWindow};
    XSetWMProtocols(m_display, m_window, protocols, 1);
    XMapWindow(m_display, m_window);
    XFlush(m_display);
    return true;
}

std::vector<WindowEvent> X11Window::pollEvents() {
    std::vector<WindowEvent> events;
    while (m_display && XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        WindowEvent out;
        if (translate(event, out))
            events.push_back(out);
    }
    return events;
}

// A finger cannot leave the screen: a drag past the edge stays on it.
WindowEvent X11Window::touch(WindowEvent::Kind kind, int x, int y) const {
    WindowEvent out;
    out.kind = kind;
    out.x = static_cast<float>(std::clamp(x, 0, m_width - 1));
    out.y = static_cast<float>(std::clamp(y, 0, m_height - 1));
    return out;
}

bool X11Window::translate(const XEvent& event, WindowEvent& out) {
    switch (event.type) {
    case ButtonPress:
        if (event.xbutton.button != Button1 || m_bPressed)
            return false;
        m_bPressed = true;
        out = touch(WindowEvent::kTouchDown, event.xbutton.x, event.xbutton.y);
        return true;
    case MotionNotify:
        if (!m_bPressed)
            return false;
        out = touch(WindowEvent::kTouchMove, event.xmotion.x, event.xmotion.y);
        return true;
    case ButtonRelease:
        if (event.xbutton.button != Button1 || !m_bPressed)
            return false;
        m_bPressed = false;
        out = touch(WindowEvent::kTouchUp, event.xbutton.x, event.xbutton.y);
        return true;
    case KeyPress: {
        // The symbol with the modifiers applied (Shift gives the capital letter).
        KeySym key = NoSymbol;
        char bytes[8];
        XLookupString(const_cast<XKeyEvent*>(&event.xkey), bytes, sizeof bytes, &key, nullptr);
        if (key == XK_Escape)
            out.kind = WindowEvent::kKeyBack;
        else if (key == XK_F1)
            out.kind = WindowEvent::kKeyMenu;
        else if (key == XK_Return || key == XK_KP_Enter)
            out.kind = WindowEvent::kKeyReturn;
        else if (key == XK_BackSpace)
            out.kind = WindowEvent::kKeyBackspace;
        else if (char32_t code = typedCharacter(key, event.xkey.state)) {
            out.kind = WindowEvent::kText;
            out.text = utf32ToUtf8(std::u32string(1, code));
        } else
            return false;
        return true;
    }
    case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow)
            m_bCloseRequested = true;
        return false;
    default:
        return false;
    }
}

} // namespace stage
