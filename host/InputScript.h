#pragma once
// Scripted input for the desktop client, one event a line:
//   <frame> touch down|move|up <x> <y> [finger]   view pixels, y downwards; finger 0 by default
//   <frame> key back|menu
// '#' starts a comment; blank lines are ignored. Events of one frame keep their order.
#include <istream>
#include <string>
#include <vector>

struct InputEvent {
    enum Kind { kTouchDown, kTouchMove, kTouchUp, kKeyBack, kKeyMenu };
    long frame = 0;
    Kind kind = kTouchDown;
    float x = 0, y = 0;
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
