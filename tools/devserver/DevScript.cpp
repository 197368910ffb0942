/*
 * Turns the text of server commands into Command records, one a line, checking each against a
 * table of argument shapes. parseCommand does the work for one line; parseScript runs it over a
 * whole text, and loadScenario feeds it the lines of a file and files the results under the block
 * that the last "on" line opened. Blank and comment lines are skipped in both. The first bad line
 * ends parsing with a ParseError, so a caller gets a whole result or none.
 */
#include "DevScript.h"

#include <fstream>
#include <sstream>

namespace devserver {
namespace {

struct Form {
    const char* name;
    Command::Op op;
    int required; // numbers that must follow
    int optional; // numbers that may follow
    bool value;   // a value follows the numbers
};

const Form kForms[] = {
    {"send", Command::kSend, 2, 0, true},        {"text", Command::kText, 1, 0, true},
    {"pattern", Command::kPattern, 2, 0, false}, {"header", Command::kHeader, 2, 0, false},
    {"cut", Command::kCut, 3, 0, false},         {"flood", Command::kFlood, 1, 0, false},
    {"stream", Command::kStream, 2, 1, false},   {"split", Command::kSplit, 1, 1, false},
    {"batch", Command::kBatch, 0, 0, false},     {"flush", Command::kFlush, 0, 0, false},
    {"sleep", Command::kSleep, 1, 0, false},     {"close", Command::kClose, 0, 0, false},
};

Command parseCommand(const std::string& line) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    for (const Form& form : kForms) {
        if (name != form.name)
            continue;
        Command command;
        command.op = form.op;
        // Required numbers come first, so a failed read past them only means that the optional one
        // was left out: "split 4" yields one number, "split 4 10" two.
        for (int i = 0; i < form.required + form.optional; ++i) {
            long long number;
            if (!(in >> number)) {
                if (i < form.required)
                    throw ParseError("missing number in: " + line);
                // The failed read leaves the stream in its fail state. Without the clear, getline
                // below would get nothing and stray text, as in "split 4 ms", would pass
                // unnoticed.
                in.clear();
                break;
            }
            command.numbers.push_back(number);
        }
        std::string rest;
        std::getline(in, rest);
        if (form.value)
            command.value = parseValue(rest);
        else if (rest.find_first_not_of(" \t\r") != std::string::npos)
            throw ParseError("unexpected text in: " + line);
        // Both required numbers are present by now, so index 1, the length, exists.
        if (command.op == Command::kStream && command.numbers[1] < 12)
            throw ParseError("stream messages hold at least 12 bytes: " + line);
        return command;
    }
    throw ParseError("unknown command: " + line);
}

bool blank(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}

} // namespace

Script parseScript(const std::string& text) {
    Script script;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (!blank(line))
            script.push_back(parseCommand(line));
    return script;
}

Scenario loadScenario(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        throw ParseError("cannot read the scenario " + path);
    Scenario scenario;
    Script* current = nullptr;
    std::string line;
    while (std::getline(file, line)) {
        if (blank(line))
            continue;
        std::istringstream in(line);
        std::string word, what;
        in >> word;
        if (word == "on") {
            in >> what;
            if (what == "connect") {
                current = &scenario.onConnect;
            } else {
                try {
                    // operator[] creates the rule, so a block without commands still leaves an
                    // empty script, and a second block for a type appends to the first.
                    current = &scenario.rules[std::stoi(what)];
                } catch (const std::exception&) {
                    throw ParseError("bad rule: " + line);
                }
            }
            continue;
        }
        if (!current)
            throw ParseError("command outside an \"on\" block: " + line);
        // The line is not blank, so parseScript returns exactly one command and front() is valid.
        current->push_back(parseScript(line).front());
    }
    return scenario;
}

} // namespace devserver
