// The slots of the service table that this host serves, on one caller's
// session, the local file binding, the menu functions and the system log.
// The slots are C routines without a context of their own: they act on the
// context given to fillServiceTable, which must outlive every call.
#pragma once

#include "bbshost/session/CallerSession.h"
#include "bbshost/FileHandles.h"
#include "bbshost/session/LineLog.h"
#include "bbshost/session/MenuFunctions.h"
#include "hostabi/ServiceSlots.h"
#include "platform/TickClock.h"

namespace qv {

struct SlotContext {
    CallerSession& session;
    FileHandles& files;
    MenuFunctions& menus;
    LineLog& systemLog;
    TickClock& ticks;
};

// Fills the slots the module uses and leaves the others as they are.
void fillServiceTable(QvSlot* table, SlotContext& context);

}  // namespace qv
