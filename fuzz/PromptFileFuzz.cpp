// Any language file and prompt index, any prompt number: no sanitizer
// report, and a prompt that loads shows without one either.
#include <cstdlib>

#include "fuzz/FuzzBoard.h"
#include "fuzz/FuzzInput.h"
#include "input/PromptFile.h"
#include "tests/support/RecordingHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::fuzz::FuzzInput input(data, size);
    qv::fuzz::FuzzBoard& board = qv::fuzz::FuzzBoard::get();
    const int number = static_cast<std::int16_t>(input.u16());
    const std::uint8_t flags = input.byte();
    board.write("ENGLISH.PBL", input.part());
    if ((flags & 1) != 0) {
        board.write("ENGLISH.PLI", input.rest());  // written later, so it is current
    } else {
        board.remove("ENGLISH.PLI");
    }
    std::unique_ptr<qv::PromptFile> prompts = qv::PromptFile::open(board.paths(), "ENGLISH");
    if (!prompts) {
        std::abort();
    }
    prompts->takeError();
    qv::RecordingHost host;
    host.setSystemDirectory(board.directory());
    if (prompts->loadPrompt(number) == 1 && prompts->cached(number) == nullptr) {
        std::abort();
    }
    prompts->showPrompt(host, number);
    // Another number from the same file, through the cache's other paths.
    prompts->showPrompt(host, number + 1);
    return 0;
}
