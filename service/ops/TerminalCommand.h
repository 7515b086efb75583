#pragma once
// The operator's command for attendance terminals:
//
//   attendance-service terminal add --company DOMAIN --serial SN [--name TEXT] [--data DIR | --store URL]
//   attendance-service terminal list [--company DOMAIN] [--data DIR | --store URL]
//   attendance-service terminal remove --serial SN [--data DIR | --store URL]
//
// A serial number belongs to one company; add refuses one that any company
// holds. A running service sees a terminal added here within a second or so
// (service/store/Terminals.h) and a removed one at once.

namespace att::ops {

// argv[0] is "terminal". Exit codes: 0 done, 1 refused or failed, 2 bad command line.
int runTerminalCommand(int argc, char** argv);

} // namespace att::ops
