// Saving and reading each data file on the factory image through the reading and saving logic,
// and beside them what the bare XML parse of the same settings file costs.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/startup.h"
#include "files/data_file_io.h"
#include "files/data_files.h"
#include "files/import_converters.h"
#include "files/user_record.h"
#include "files/xml_reader.h"
#include "platform/atomic_file.h"
#include "platform/ui_services.h"
#include "tests/support/temp_folder.h"

namespace {

class FixedChooser : public platform::FileChooser {
public:
    std::string ChooseOpen(const std::string&, const std::string&,
                           const std::vector<platform::FileFilter>&) override {
        return path;
    }
    std::string ChooseSave(const std::string&, const std::string&, const std::string&,
                           const std::vector<platform::FileFilter>&) override {
        return path;
    }
    std::string path;
};

struct Kind {
    int kind;
    const char* name;
};
constexpr Kind kKinds[] = {{kDataFileSettings, "bench.dat1"},
                           {kDataFileKeySettings, "bench.dat2"},
                           {kDataFilePhoneBook, "bench.dat3"},
                           {kDataFileExtensionBook, "bench.dat4"}};

const std::string& Folder() {
    static const testsupport::TempFolder temp("bench_data_files");
    static const std::string folder = temp.Path() + "/";
    return folder;
}

// Saves (mode 1) or reads (mode 0) the kind through the data-file logic.
void RunKind(const Kind& kind, int mode) {
    static FixedChooser chooser;
    platform::SetFileChooser(&chooser);
    chooser.path = Folder() + kind.name;
    g_DataFileSaveMode = mode;
    RunDataFileButton(kind.kind);
    platform::SetFileChooser(nullptr);
}

void BM_SaveDataFile(benchmark::State& state) {
    const Kind& kind = kKinds[state.range(0)];
    InitDataImage();
    for (auto _ : state) RunKind(kind, 1);
    state.SetLabel(kind.name);
}
BENCHMARK(BM_SaveDataFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ReadDataFile(benchmark::State& state) {
    const Kind& kind = kKinds[state.range(0)];
    InitDataImage();
    RunKind(kind, 1);
    for (auto _ : state) RunKind(kind, 0);
    state.SetLabel(kind.name);
}
BENCHMARK(BM_ReadDataFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

std::string FactorySettingsFile() {
    InitDataImage();
    return FormatDat1File(ReadLocalTime());
}

// The bare parse of the settings file, as the library reads it by its declaration.
void BM_Dat1BareParse(benchmark::State& state) {
    const std::string bytes = FactorySettingsFile();
    for (auto _ : state) {
        xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Dat1BareParse)->Unit(benchmark::kMillisecond);

// The reader's part of a reading: load, then every element of the 9,600 tag names looked up
// and its text taken.
void BM_Dat1ReaderLookups(benchmark::State& state) {
    const std::string bytes = FactorySettingsFile();
    for (auto _ : state) {
        CXmlReader reader;
        reader.LoadBytes(bytes);
        size_t text = 0;
        for (int code = 0; code < 9600; ++code) {
            char tag[8];
            std::snprintf(tag, sizeof tag, code < 1000 ? "h%03d" : "h%04d", code);
            const XmlNodeList list = reader.GetElementsByTagName(tag);
            if (!list.Empty()) text += list.Text(0).size();
        }
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Dat1ReaderLookups)->Unit(benchmark::kMillisecond);

}  // namespace
