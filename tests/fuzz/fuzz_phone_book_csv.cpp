// Feeds arbitrary bytes to the two phone-book CSV readers (on the line buffer, storing into the
// speed-dial store and keying extension numbers into the engine) and to the user-record reader.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "catalogue/line_buffer.h"
#include "files/phone_book_csv.h"
#include "files/user_record.h"
#include "tests/fuzz/fuzz_state.h"

namespace {
fuzzstate::Snapshot g_Factory;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_Factory.Take();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    g_Factory.Restore();
    const uint8_t selector = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (selector % 3) {
        case 0:
        case 1: {
            BlankLineBuffer();
            const size_t count = std::min(text.size(), sizeof g_LineBuffer);
            if (count > 0) std::memcpy(g_LineBuffer[0].Text, text.data(), count);
            MarkLinesWritten(g_LineBuffer, static_cast<uint32_t>(count / kLineRecordChars + 1));
            g_PhoneBookCsvMode = (selector >> 2) & 1;
            if (selector % 3 == 0) {
                ParseSpeedDialCsv(count);
            } else {
                ParseExtensionCsv(count);
            }
            g_PhoneBookCsvMode = 0;
            break;
        }
        default:
            ReadUserRecord(text);
            break;
    }
    return 0;
}
