// Feeds arbitrary bytes to the data-file reading of every kind (through the file chooser, as the
// dialog does) and straight to the import converters: the XML reader, the settings replay, the key
// items, the phone-book sections and their text fall-backs.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fstream>

#include "files/data_file_io.h"
#include "files/import_converters.h"
#include "files/xml_reader.h"
#include "platform/ui_services.h"
#include "tests/fuzz/fuzz_state.h"
#include "tests/support/temp_folder.h"

namespace {

std::string g_Folder;

class FixedChooser : public platform::FileChooser {
public:
    std::string ChooseOpen(const std::string&, const std::string&,
                           const std::vector<platform::FileFilter>&) override {
        std::string path;
        path.swap(next);
        return path;
    }
    std::string ChooseSave(const std::string&, const std::string&, const std::string&,
                           const std::vector<platform::FileFilter>&) override {
        return {};
    }
    std::string next;
};

FixedChooser g_Chooser;
fuzzstate::Snapshot g_Factory;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_Factory.Take();
    static const testsupport::TempFolder folder("fuzz_data_file");
    g_Folder = folder.Path() + "/";
    platform::SetFileChooser(&g_Chooser);
    return 0;
}

// First byte: the kind (low two bits), a CSV file for the phone books (bit 2), the converters
// alone instead of the dialog's reading (bit 3), the converters' mode (bit 7); the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    g_Factory.Restore();
    const int kind = data[0] & 3;
    const int mode = data[0] >> 7;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    if ((data[0] & 8) == 0) {
        // The reading as the dialog runs it.
        static const char* const kNames[] = {"in.dat1", "in.dat3", "in.dat4", "in.dat2"};
        const std::string path =
            g_Folder + ((data[0] & 4) != 0 && (kind == 1 || kind == 2) ? "in.csv" : kNames[kind]);
        if (!(std::ofstream(path, std::ios::binary) << bytes)) return 0;
        g_Chooser.next = path;
        g_DataFileSaveMode = 0;
        RunDataFileButton(kind);
        ::unlink(path.c_str());
        return 0;
    }

    // The converters on their own.
    std::string sink;
    CXmlReader reader;
    if (reader.LoadBytes(bytes) == 1) {
        ConvertSpeedDialNode(reader.GetElementsByTagName("systan"), sink, mode);
        ConvertExtensionNode(reader.GetElementsByTagName("naisen"), sink, mode);
        ImportOneTouchItems(reader.GetElementsByTagName("i92"), sink);
        ImportMultimaItems(reader.GetElementsByTagName("i14"), sink);
    }
    ConvertSpeedDialText(bytes, sink, mode);
    ConvertExtensionText(bytes, sink, mode);
    const int code = size >= 3 ? (data[1] | data[2] << 8) % 9600 : 0;
    ImportPageValues(code, bytes, sink);
    ImportOneTouchItem(bytes);
    ImportMultimaItem(bytes);
    ResetImportCollections();
    return 0;
}
