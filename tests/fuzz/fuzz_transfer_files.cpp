// The transfer files as the main unit sends them (the dset groups, the speed-dial and extension
// phone books, the one-touch and multima keys) through the link's conversion: arbitrary bodies
// under every receive-list name. Whenever the conversion refuses (no loadable document, or a
// received file that cannot be kept), the data image is left as it was.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "net/link/link_files.h"
#include "net/link/link_session.h"
#include "tests/fuzz/fuzz_state.h"
#include "tests/support/temp_folder.h"

namespace {

fuzzstate::Snapshot g_Factory;
std::string g_Folder;

// The unit data session's receive list, then the phone-book session's two files.
const char* const kNames[] = {"dset-000.txt",  "dset-100.txt", "dset-300.txt", "dset-500.txt",
                              "dset-600.txt",  "dset-700.txt", "dset-800.txt", "dset-9000.txt",
                              "one-touch.txt", "multima.txt",  "sys-tan.txt",  "naisen.txt"};
static_assert(std::size(kNames) == net::g_UnitReceiveFiles.size() + 2);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_Factory.Take();
    static const testsupport::TempFolder folder("fuzz_transfer_files");
    g_Folder = folder.Path();
    if (::mkdir((g_Folder + "/kept").c_str(), 0700) != 0) abort();
    return 0;
}

// First byte: the receive-list name (low four bits), the firmware flag (bit 4) and whether the
// received file can be kept (bit 5: its folder is missing); the rest is the body.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    g_Factory.Restore();
    const std::string name = kNames[(data[0] & 15) % std::size(kNames)];
    const int fw501 = (data[0] >> 4) & 1;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string xmlPath = g_Folder + "/body.xml";
    if (!(std::ofstream(xmlPath, std::ios::binary) << body)) return 0;
    const std::string target = g_Folder + ((data[0] & 32) != 0 ? "/missing/" : "/kept/") + name;
    const int done = net::ImportReceivedTransferFile(name, xmlPath, target, fw501);
    if (done == 0 && !g_Factory.ImageUnchanged()) abort();
    ::unlink(xmlPath.c_str());
    ::unlink(target.c_str());
    return 0;
}
