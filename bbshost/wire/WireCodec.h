// The layer between the caller's bytes on the wire and the session's data:
// plain (a terminal, a pipe) or telnet. A codec does no I/O; it is fed bytes
// cut anywhere and gives bytes back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal/TerminalGlyphs.h"
#include "terminal/TerminalSize.h"

namespace qv {

// What the peer has told of its terminal on the wire so far.
struct PeerTerminal {
    std::optional<std::string> type;
    std::optional<TerminalSize> size;
    std::optional<GlyphEncoding> glyphs;
    // Every question asked at the start is answered (or refused).
    bool settled = true;
};

class WireCodec {
  public:
    virtual ~WireCodec() = default;
    // What the session sends first (a telnet negotiation); appended to wire.
    virtual void start(std::string& wire) { (void)wire; }
    // Bytes from the wire: the caller's data is appended to data, anything
    // to answer the peer to reply.
    virtual void decode(std::string_view wire, std::string& data, std::string& reply) = 0;
    // The session's data for the wire, appended to wire.
    virtual void encode(std::string_view data, std::string& wire) = 0;
    // What the peer said of its terminal; a plain wire says nothing.
    virtual PeerTerminal peerTerminal() const { return {}; }
};

// Bytes as they are.
class PlainWire : public WireCodec {
  public:
    void decode(std::string_view wire, std::string& data, std::string&) override {
        data.append(wire);
    }
    void encode(std::string_view data, std::string& wire) override { wire.append(data); }
};

}  // namespace qv
