// The factory image's key files, phone-book record files and their transfer splits, byte for byte.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/record_files.h"
#include "files/transfer_files.h"
#include "files_fixture.h"

namespace {

struct Golden {
    const char* Name;
    size_t Size;
    uint64_t Print;
};
const Golden kFactoryFiles[] = {
#include "golden/transfer_factory.inc"
};

class GoldenTransferTest : public files_test::FilesTest {};

TEST_F(GoldenTransferTest, FactoryImageGivesTheGoldenFiles) {
    ASSERT_EQ(WriteMultimaFiles(Path("one-touch.txt"), Path("multima.txt"), 0, 0), 1);
    WritePhoneBookTransferFiles();

    std::vector<std::string> expected;
    for (const Golden& g : kFactoryFiles) {
        expected.push_back(g.Name);
        const std::string bytes = files_test::ReadFile(Path(g.Name));
        if (std::getenv("MT_PRINT_GOLDEN") != nullptr)
            std::printf("{\"%s\", %zu, 0x%016llxull},\n", g.Name, bytes.size(),
                        static_cast<unsigned long long>(files_test::Fingerprint(bytes)));
        EXPECT_EQ(bytes.size(), g.Size) << g.Name;
        EXPECT_EQ(files_test::Fingerprint(bytes), g.Print) << g.Name;
        // Binary mode: no carriage return outside the CSV lines of the record files.
        if (std::string(g.Name) != "sys-tan.txt" && std::string(g.Name) != "naisen.txt")
            EXPECT_EQ(bytes.find('\r'), std::string::npos) << g.Name;
    }
    EXPECT_EQ(FileNames(), expected);
}

}  // namespace
