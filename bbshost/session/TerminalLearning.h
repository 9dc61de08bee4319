// The host's questions to the caller's terminal before the first screen, on
// the caller's line: the wire's opening (telnet asks for the terminal's
// type and window size) and the cursor position probe, sent in one write;
// then the answers are read until each question is answered or
// kLearningMilliseconds have passed, whichever comes first (or 4 KB of
// other data have come). Nothing of the negotiation or the probe's answer is
// left for the module: what else the caller sent meanwhile (keys typed at
// once) is given back as data.
#pragma once

#include <string>

#include "bbshost/session/CallerConnection.h"
#include "bbshost/wire/TerminalDetection.h"
#include "bbshost/wire/WireCodec.h"
#include "platform/TickClock.h"

namespace qv {

struct LearningPlan {
    // Send the wire's opening (not on a connection negotiated already).
    bool startWire = false;
    // Send the cursor position probe (a caller from afar on an ANSI
    // terminal).
    bool probe = false;
};

struct LearnedTerminal {
    // The wire's answers and the probe's column; the caller of
    // learnTerminal adds what the environment says.
    TerminalFacts facts;
    // The caller's other data, in order, for the session.
    std::string data;
};

LearnedTerminal learnTerminal(CallerConnection& connection, WireCodec& wire, Clock& clock,
                              const LearningPlan& plan);

}  // namespace qv
