// quorvik.so: the module as an extension of the BBS host. The host fills
// the service table and the HostCells, then calls quorvik_main, which runs
// the module for one caller and returns 0 whatever the module's result.
#include <cstdint>

#include "hostabi/HostCellLayout.h"
#include "bindings/proboard/ProBoardHost.h"
#include "input/QueuedKeySource.h"
#include "module/Quorvik.h"

extern "C" {

QvSlot quorvik_service_table[qv::slot::kTableSize] = {};
unsigned char quorvik_host_cells[qv::cells::kSize] = {};

std::int16_t quorvik_main(void) {
    qv::ProBoardHost host(quorvik_service_table, quorvik_host_cells);
    qv::runQuorvik(host, qv::makeQueuedKeySource);
    return 0;
}

}  // extern "C"
