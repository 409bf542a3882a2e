// Before anything in this test program can open a D-Bus connection, the
// process's system bus is pointed at the socket of the printer lab's private
// bus (libdbus reads that address only once).

#include "PrinterLab.h"

namespace {

const bool printingLabBusClaimed = [] {
    PrinterLab::claimSystemBusAddress();
    return true;
}();

}  // namespace
