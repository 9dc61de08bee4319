// The telnet layer of a caller's connection, on libtelnet. At the start it
// offers WILL ECHO and WILL SUPPRESS-GO-AHEAD (character mode; the host
// echoes nothing, the caller's terminal neither) and BINARY in both
// directions (WILL and DO), as BBS telnet servers do, and asks for the
// terminal's type and window size (DO TERMINAL-TYPE, DO NAWS); it accepts
// those and CHARSET when the peer offers them and refuses every other
// option. The first TERMINAL-TYPE the peer names, every NAWS it sends
// (a window of 0 is not known) and the character set agreed by CHARSET
// (UTF-8 or IBM437, the host's request or the peer's) are its peerTerminal.
// Every command and subnegotiation is taken out of the input wherever the
// input is cut (the others before libtelnet sees them); CR NUL and CR LF
// arrive as CR, but during a transfer (decodeTransfer), where the caller's
// bytes are the receiving program's, only a network virtual terminal's CR
// NUL does. One wire carries the connection through the menu and its
// transfers: an option agreed in either holds in both. On output 0xFF is doubled, and while the
// peer has not agreed to BINARY (from the offer until its answer, or for good when it refuses) a CR
// not followed by LF goes as CR NUL, as a network virtual terminal sends it. Without start() (a
// connection that a BBS negotiated already) the output is taken to be binary and nothing is asked.
#pragma once

#include <string>
#include <string_view>

#include "bbshost/wire/TelnetLineEnds.h"
#include "bbshost/wire/TelnetSubnegotiations.h"
#include "bbshost/wire/WireCodec.h"

struct telnet_t;
union telnet_event_t;

namespace qv {

class TelnetWire : public WireCodec {
  public:
    TelnetWire();
    ~TelnetWire() override;
    TelnetWire(const TelnetWire&) = delete;
    TelnetWire& operator=(const TelnetWire&) = delete;

    void start(std::string& wire) override;
    void decode(std::string_view wire, std::string& data, std::string& reply) override;
    void encode(std::string_view data, std::string& wire) override;
    // The caller's bytes while a transfer program has the line: as decode,
    // with the data as the caller's program sent it (CR LF stays CR LF, and
    // CR NUL is CR only while the caller is not BINARY).
    void decodeTransfer(std::string_view wire, std::string& data, std::string& reply);

    // Which ways the connection is a network virtual terminal so far.
    TelnetLineEnds lineEnds() const { return lineEnds_; }
    PeerTerminal peerTerminal() const override;

  private:
    static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void decodeWith(bool transfer, std::string_view wire, std::string& data, std::string& reply);
    void received(std::string_view bytes);
    bool endsLine(char c) const;
    void negotiated(const telnet_event_t& event);
    void subnegotiation(unsigned char option, std::string_view body);
    void charset(std::string_view body);
    void requestCharset();

    TelnetSubnegotiations subnegotiations_;
    telnet_t* telnet_ = nullptr;
    // Where the events of the call in progress go.
    std::string* data_ = nullptr;
    std::string* send_ = nullptr;
    bool transfer_ = false;  // the call in progress decodes a transfer's bytes
    bool afterCr_ = false;
    TelnetLineEnds lineEnds_;
    PeerTerminal peer_;
    // Questions of the start not yet answered.
    bool typeAsked_ = false;
    bool sizeAsked_ = false;
    bool charsetRequested_ = false;
};

}  // namespace qv
