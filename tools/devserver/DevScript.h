#pragma once
// The server's commands, one a line; a client sends them as the body of a control
// message, and a scenario file binds them to message types:
//   send TYPE CLASS VALUE     a message of TYPE whose body is VALUE encoded by CLASS
//   text TYPE "STRING"        a message whose body is the string's bytes
//   pattern TYPE LENGTH       a message of total LENGTH; body byte i is (31 i + 7) mod 256
//   header LENGTH TYPE        a bare header with any length field (a fault)
//   cut TYPE LENGTH KEEP      the first KEEP bytes of a pattern message, then close
//   flood COUNT               COUNT class-20 messages of the flood type, id 1 to COUNT
//   stream COUNT LENGTH [TYPE] COUNT messages of total LENGTH (at least 12): a
//                             little-endian sequence number from 1, then the pattern
//   split N [PAUSE]           later writes go out N bytes at a time, PAUSE ms apart
//                             (default 2); split 0 ends it
//   batch / flush             later messages are gathered and written in one write at
//                             flush or at the end of the commands
//   sleep MS                  pause
//   close                     close the connection
// A scenario file holds blocks: a line "on TYPE" (or "on connect") and the commands that
// answer it; a ping (1009) is answered with its pong after its block. "#" starts a
// comment line.
#include "DevValue.h"

#include <map>
#include <string>
#include <vector>

namespace devserver {

struct Command {
    enum Op {
        kSend,
        kText,
        kPattern,
        kHeader,
        kCut,
        kFlood,
        kStream,
        kSplit,
        kBatch,
        kFlush,
        kSleep,
        kClose
    };
    Op op = kClose;
    std::vector<long long> numbers;
    Value value;
};

using Script = std::vector<Command>;

struct Scenario {
    Script onConnect;
    std::map<int, Script> rules;
};

// Throws ParseError for an unknown command or bad arguments.
Script parseScript(const std::string& text);
// Throws ParseError (also when the file cannot be read).
Scenario loadScenario(const std::string& path);

} // namespace devserver
