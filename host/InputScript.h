#pragma once
// Scripted input for the desktop client, one event a line:
//   <frame> touch down|move|up <x> <y> [finger]   view pixels, y downwards; finger 0 by default
//   <frame> key back|menu
//   <frame> key return|backspace   the keyboard's return and delete-backward keys
//   <frame> text <characters>      typed into the field being edited, as one insert; the
//                                  characters run from the first to the last non-blank
// '#' starts a comment; blank lines are ignored. Events of one frame keep their order.
#include "stage/platform/linux/X11Window.h"

#include <istream>
#include <string>
#include <vector>

// What the window would deliver, at a frame (touches of any finger).
struct InputEvent : stage::WindowEvent {
    long frame = 0;
    int finger = 0;
};

class InputScript {
public:
    // False with "line N: reason" in error when a line cannot be read.
    bool load(std::istream& in, std::string& error);
    bool loadFile(const std::string& path, std::string& error);

    // The events of one frame, in script order.
    std::vector<InputEvent> eventsAt(long frame) const;
    const std::vector<InputEvent>& events() const { return m_events; }

private:
    std::vector<InputEvent> m_events; // sorted by frame, stable
};
