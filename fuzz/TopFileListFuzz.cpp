// Any TOPFILES.IDX through the module's index reader: no sanitizer report,
// one entry per whole record, and every entry draws, plain and highlighted.
#include <cstdlib>

#include "classlib/ListCursor.h"
#include "classlib/ListItem.h"
#include "formats/TopFilesIndex.h"
#include "fuzz/FuzzBoard.h"
#include "module/TopFileList.h"
#include "tests/support/RecordingHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::fuzz::FuzzBoard& board = qv::fuzz::FuzzBoard::get();
    // The input becomes the index file byte for byte, so a size of zero or one that ends inside a
    // record reaches the loader too.
    board.write("TOPFILES.IDX", std::string(reinterpret_cast<const char*>(data), size));
    const qv::ModuleSettings settings;
    std::unique_ptr<qv::ItemList> list = qv::loadTopFiles(board.paths(), settings);
    // Even an empty index must give a list; null is a failure here.
    if (!list) {
        std::abort();
    }
    qv::RecordingHost host;
    std::size_t entries = 0;
    qv::ListCursor cursor(*list, 1);
    // An empty list has no item at position 1, so the body is skipped; otherwise the walk ends
    // when next() returns 0.
    for (bool more = cursor.item() != nullptr; more; more = cursor.next() != 0) {
        auto* entry = static_cast<qv::ListItem*>(cursor.item());
        entry->toggle();
        entry->draw(host);
        entry->drawHighlighted(host);
        entry->drawPlain(host);
        ++entries;
    }
    // The division drops a partial record at the end, so an input shorter than one record must
    // give 0 entries.
    if (entries != size / qv::topfiles::kRecordSize) {
        std::abort();
    }
    return 0;
}
