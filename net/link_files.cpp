/*
 * Holds one process-wide hook table, created on first use; SetLinkFiles swaps in a new table and
 * returns the old one.
 */
#include "net/link_files.h"

#include <utility>

namespace net {

namespace {

LinkFileHooks& Table() {
    static LinkFileHooks table;
    return table;
}

}  // namespace

LinkFileHooks& LinkFiles() { return Table(); }

LinkFileHooks SetLinkFiles(LinkFileHooks hooks) {
    LinkFileHooks previous = std::move(Table());
    Table() = std::move(hooks);
    return previous;
}

}  // namespace net
