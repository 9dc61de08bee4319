// bbshost: a stand-in BBS host. Loads an extension, fills its service table
// and HostCells, and runs it for one caller on standard input and output.
// Exit codes: 0 the extension returned; 2 wrong options, a log or key file
// that cannot be opened, a bad drop file or file-areas file, or an extension
// that cannot be loaded; 3 carrier lost (the write limit too), or ended by
// SIGTERM or SIGINT; 4
// idle limit or time limit; 5 the node is in use or all nodes are busy.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bbshost/DisplayFileFunction.h"
#include "bbshost/DownloadConfig.h"
#include "bbshost/DropFileOptions.h"
#include "bbshost/ExtensionLibrary.h"
#include "bbshost/FileHandles.h"
#include "bbshost/HostData.h"
#include "bbshost/HostOptions.h"
#include "bbshost/HostSlots.h"
#include "bbshost/SessionNode.h"
#include "bbshost/downloads/DownloadMenuFunction.h"
#include "bbshost/downloads/FileRequestLog.h"
#include "bbshost/screen/ScreenEncoder.h"
#include "bbshost/session/CallerConnection.h"
#include "bbshost/session/CallerSession.h"
#include "bbshost/session/CallerWay.h"
#include "bbshost/session/HangUp.h"
#include "bbshost/session/LineLog.h"
#include "bbshost/session/MenuFunctions.h"
#include "bbshost/session/SshCaller.h"
#include "bbshost/session/TerminalLearning.h"
#include "bbshost/wire/TelnetWire.h"
#include "bbshost/wire/WireCodec.h"
#include "config/BbsPaths.h"
#include "localfiles/LocalFileServices.h"
#include "platform/TickClock.h"
#include "terminal/ProgramOptions.h"
#include "terminal/Terminal.h"

namespace {

constexpr int kWrongUse = 2;
constexpr int kCarrierLost = 3;
constexpr int kIdleLimit = 4;

int fail(const std::string& message) {
    std::fprintf(stderr, "bbshost: %s\n", message.c_str());
    return kWrongUse;
}

// The log of an option, or one that writes nothing when the option is not
// given; null after a message when the file cannot be opened.
std::unique_ptr<qv::LineLog> openLog(const std::string& option, const std::string& path) {
    if (path.empty()) {
        return std::make_unique<qv::LineLog>();
    }
    qv::Result<std::unique_ptr<qv::LineLog>> log = qv::LineLog::open(path);
    if (!log) {
        fail(option + ": cannot open " + path + ": " + log.error());
        return nullptr;
    }
    return *std::move(log);
}

std::optional<std::string> proboard() {
    const char* value = std::getenv("PROBOARD");
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

int exitCodeOf(const qv::CallerSession& session, const qv::HostOptions& options) {
    switch (session.ended()) {
        case qv::SessionEnd::kCarrierLost:
            std::fprintf(stderr, "bbshost: carrier lost\n");
            return kCarrierLost;
        case qv::SessionEnd::kWriteLimit:
            std::fprintf(stderr, "bbshost: carrier lost: %s\n",
                         qv::writeLimitDetail(options).c_str());
            return kCarrierLost;
        case qv::SessionEnd::kSignal:
            std::fprintf(stderr, "bbshost: ended by %s\n",
                         qv::signalName(session.endSignal()).c_str());
            return kCarrierLost;
        case qv::SessionEnd::kIdleLimit:
            std::fprintf(stderr, "bbshost: idle limit reached\n");
            return kIdleLimit;
        case qv::SessionEnd::kTimeLimit:
            std::fprintf(stderr, "bbshost: time limit reached\n");
            return kIdleLimit;
        default:
            return 0;
    }
}

// A caller who takes no output for that long is gone.
int writeLimitOf(const qv::HostOptions& options) {
    return static_cast<int>(options.writeTimeoutSeconds * 1000);
}

// Where the caller is: a door's inherited telnet socket, which the BBS has
// negotiated already, or standard input and output.
struct CallerLine {
    int in = STDIN_FILENO;
    int out = STDOUT_FILENO;
    bool negotiated = false;
};

// A terminal's changes of size, as SIGWINCH tells them.
class TerminalWindow : public qv::WindowWatch {
  public:
    explicit TerminalWindow(qv::Terminal& terminal) : terminal_(terminal) {}
    std::optional<qv::TerminalSize> resized() override {
        return terminal_.takeResize() ? terminal_.size() : std::nullopt;
    }

  private:
    qv::Terminal& terminal_;
};

// What the host learns of the caller's terminal before the first screen:
// from afar (telnet, a door's socket, a bridge's socket, an SSH terminal)
// the wire's answers and the cursor position probe; on a terminal its TERM,
// its locale and its size. A pipe and the local console get no probe.
qv::LearnedTerminal learnCaller(const qv::HostOptions& options, const CallerLine& line,
                                qv::Terminal& terminal, qv::CallerConnection& connection,
                                qv::WireCodec& wire, qv::Clock& clock) {
    const bool onTerminal = terminal.inputIsTerminal() && terminal.outputIsTerminal();
    const bool fromAfar = options.telnet || line.negotiated || connection.inputIsSocket() ||
                          (onTerminal && options.remote);
    qv::LearningPlan plan;
    plan.startWire = !line.negotiated;
    plan.probe = fromAfar && qv::reportsCursor(options.terminal);
    qv::LearnedTerminal learned = qv::learnTerminal(connection, wire, clock, plan);
    if (onTerminal) {
        const char* type = std::getenv("TERM");
        if (type != nullptr && *type != '\0') {
            learned.facts.type = type;
        }
        learned.facts.announcedGlyphs =
            qv::Terminal::localeIsUtf8() ? qv::GlyphEncoding::kUtf8 : qv::GlyphEncoding::kCp437;
        learned.facts.size = terminal.size();
    }
    return learned;
}

// Runs the extension for the caller on the line; the exit code of the
// session.
int serveCaller(const qv::HostOptions& options, qv::ExtensionLibrary& extension,
                qv::LineLog& menuLog, qv::LineLog& systemLog, qv::LocalKeyFile* localKeys,
                const CallerLine& line, const std::optional<qv::DropFileSession>& door,
                const qv::DownloadConfig& downloads) {
    qv::Terminal terminal(line.in, line.out);
    // The screen's updates move the cursor with LF alone.
    terminal.enterRawMode(qv::Terminal::Output::kAsIs);
    qv::noteHangUps();

    qv::SteadyClock clock;
    qv::TickClock ticks(clock);
    qv::CallerConnection connection(line.in, line.out);
    connection.sendWithoutDelay();
    connection.setWriteLimit(writeLimitOf(options));
    qv::PlainWire plain;
    qv::TelnetWire telnet;
    qv::WireCodec& wire = options.telnet ? static_cast<qv::WireCodec&>(telnet) : plain;
    const qv::LearnedTerminal learned =
        learnCaller(options, line, terminal, connection, wire, clock);
    qv::CallerTerminal caller =
        qv::describeTerminal(options.terminal, qv::givenGlyphs(options), learned.facts);
    const std::unique_ptr<qv::ScreenEncoder> screen =
        qv::screenEncoderFor(caller.kind, caller.glyphs, caller.colours);
    qv::CallerSession session(connection, wire, *screen, clock, options.idleSeconds, localKeys);
    TerminalWindow window(terminal);
    session.watchTerminal(caller, terminal.outputIsTerminal() ? &window : nullptr);
    session.takeEarlyInput(learned.data);
    qv::LocalFileServices files;
    qv::FileHandles handles(files, &systemLog);
    qv::MenuFunctions menus(menuLog);
    qv::FileRequestLog fileRequests(files);
    qv::DownloadSetup downloadSetup = downloads.setup();
    downloadSetup.callerWay = qv::callerWayFromEnvironment(options.telnet);
    qv::DownloadMenuFunction download(session, connection, options.telnet ? &telnet : nullptr,
                                      systemLog, &fileRequests, downloadSetup);
    menus.set(qv::MenuFunctions::kFileRequest, &download);
    const qv::BbsPaths paths(files, options.systemDirectory);
    qv::DisplayFileFunction displayFiles(paths, session, options.terminal, systemLog);
    menus.set(qv::MenuFunctions::kDisplayFile, &displayFiles);
    qv::SlotContext context{session, handles, menus, systemLog, ticks};
    qv::fillServiceTable(extension.table(), context);

    const qv::UserRecordBlock record = qv::makeUserRecord(options);
    qv::fillHostCells(extension.cells(), record, options.systemDirectory, options.node);

    if (door) {
        session.setTimeLimit(std::uint64_t{60'000} * static_cast<std::uint32_t>(door->minutesLeft));
    }
    const std::string user = door ? door->handle : std::string();
    systemLog.write(qv::sessionStartLine(options, user) +
                    qv::learnedTerminalText(caller, learned.facts));
    extension.run();
    session.leave();
    terminal.restore();
    systemLog.write(qv::sessionEndLine(options, user, session.ended(), session.endSignal()));
    return exitCodeOf(session, options);
}

}  // namespace

int main(int argc, char** argv) {
    const char* sshConnection = std::getenv("SSH_CONNECTION");
    const bool overSsh = sshConnection != nullptr && *sshConnection != '\0';
    const qv::Result<qv::HostOptions> parsed =
        qv::parseHostOptions(std::vector<std::string>(argv + 1, argv + argc), proboard(), overSsh);
    if (!parsed) {
        return fail(parsed.error() + " (bbshost --help lists the options)");
    }
    qv::HostOptions options = *parsed;
    if (overSsh) {
        options.callerAddress = qv::sshCallerAddress(sshConnection).value_or("");
    }
    if (options.help) {
        std::fputs(qv::hostUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("bbshost %.*s\n", static_cast<int>(qv::kQuorvikRelease.size()),
                    qv::kQuorvikRelease.data());
        return 0;
    }
    std::optional<qv::DropFileSession> door;
    if (!options.dropFile.empty()) {
        qv::Result<qv::DropFileSession> taken = qv::takeDropFile(options);
        if (!taken) {
            return fail(taken.error());
        }
        door = *taken;
    }
    CallerLine line;
    if (door && door->socket >= 0) {
        line = CallerLine{door->socket, door->socket, true};
        options.telnet = true;
    }
    const qv::Result<qv::DownloadConfig> downloads = qv::loadDownloadConfig(options);
    if (!downloads) {
        return fail(downloads.error());
    }
    qv::Result<std::unique_ptr<qv::ExtensionLibrary>> loaded =
        qv::ExtensionLibrary::load(options.extension);
    if (!loaded) {
        return fail(loaded.error());
    }
    const std::unique_ptr<qv::ExtensionLibrary> extension = *std::move(loaded);
    std::unique_ptr<qv::LineLog> menuLog = openLog("--menu-log", options.menuLog);
    std::unique_ptr<qv::LineLog> systemLog = openLog("--system-log", options.systemLog);
    if (!menuLog || !systemLog) {
        return kWrongUse;
    }
    std::unique_ptr<qv::LocalKeyFile> localKeys;
    if (!options.localKeys.empty()) {
        qv::Result<std::unique_ptr<qv::LocalKeyFile>> opened =
            qv::LocalKeyFile::open(options.localKeys);
        if (!opened) {
            return fail("--local: cannot open " + options.localKeys + ": " + opened.error());
        }
        localKeys = *std::move(opened);
    }
    qv::CallerConnection refusalLine(line.in, line.out);
    refusalLine.setWriteLimit(writeLimitOf(options));
    const qv::SessionNode node = qv::holdSessionNode(options, refusalLine, *systemLog);
    if (!node.lock) {
        return node.exitCode;
    }
    options.node = node.lock->node();

    return serveCaller(options, *extension, *menuLog, *systemLog, localKeys.get(), line, door,
                       *downloads);
}
