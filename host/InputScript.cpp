/*
 * Reads a script of timed input events and hands them out frame by frame. load() strips comments,
 * passes each remaining line to parseLine() and stops at the first bad one with its line number.
 * The accepted events are sorted by frame, which eventsAt() relies on for its binary search. A
 * failed load leaves the events loaded earlier in place.
 */
#include "InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

bool parseLine(const std::string& line, InputEvent& event, std::string& reason) {
    std::istringstream words(line);
    std::string kind, what;
    if (!(words >> event.frame) || event.frame < 0) {
        reason = "expected a frame number";
        return false;
    }
    if (!(words >> kind >> what)) {
        reason = "expected an event";
        return false;
    }
    static const std::map<std::string, InputEvent::Kind> touches = {
        {"down", InputEvent::kTouchDown},
        {"move", InputEvent::kTouchMove},
        {"up", InputEvent::kTouchUp}};
    static const std::map<std::string, InputEvent::Kind> keys = {
        {"back", InputEvent::kKeyBack},
        {"menu", InputEvent::kKeyMenu},
        {"return", InputEvent::kKeyReturn},
        {"backspace", InputEvent::kKeyBackspace}};
    if (kind == "text") {
        // The characters are the rest of the line, blanks inside them kept.
        std::string rest;
        std::getline(words, rest);
        event.kind = InputEvent::kText;
        // Trailing blanks and a carriage return are cut: "ab" followed by "  c \r" gives "ab  c".
        // If the rest is all blank, find_last_not_of returns npos, npos + 1 wraps to 0 and nothing
        // is appended.
        event.text = what + rest.substr(0, rest.find_last_not_of(" \t\r") + 1);
        return true;
    }
    if (kind == "touch" && touches.count(what)) {
        event.kind = touches.at(what);
        if (!(words >> event.x >> event.y) || !std::isfinite(event.x) || !std::isfinite(event.y)) {
            reason = "touch needs x and y";
            return false;
        }
        if (!(words >> event.finger)) {
            // A failed read at the end of the line means the finger was left out; a failure before
            // the end means something else stands there, such as a letter.
            if (!words.eof()) {
                reason = "bad finger id";
                return false;
            }
            event.finger = 0;
        } else if (event.finger < 0) {
            reason = "bad finger id";
            return false;
        }
    } else if (kind == "key" && keys.count(what)) {
        event.kind = keys.at(what);
    } else {
        reason = "unknown event " + kind + " " + what;
        return false;
    }
    std::string extra;
    // An omitted finger leaves the stream in a failed state, which has to be cleared before the
    // check for leftover words can read again.
    words.clear();
    if (words >> extra) {
        reason = "unexpected " + extra;
        return false;
    }
    return true;
}

} // namespace

bool InputScript::load(std::istream& in, std::string& error) {
    std::vector<InputEvent> events;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The cut comes before parsing, so typed text cannot contain '#'. Without one, find
        // returns npos and the whole line stays.
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        InputEvent event;
        std::string reason;
        if (!parseLine(line, event, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        events.push_back(event);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    m_events = std::move(events);
    return true;
}

bool InputScript::loadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    return load(in, error);
}

std::vector<InputEvent> InputScript::eventsAt(long frame) const {
    InputEvent key;
    key.frame = frame;
    // For events at frames 3, 5, 5 and 9, frame 5 yields two events and frame 4 an empty vector.
    auto range = std::equal_range(
        m_events.begin(), m_events.end(), key,
        [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return std::vector<InputEvent>(range.first, range.second);
}
