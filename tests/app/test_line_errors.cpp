/*
 * Checks the text that LineErrorMessage gives for each line error code, and that ShowLineError
 * raises a box only when a code has text. The first test walks the table's edges. The second
 * routes boxes to a recorder through the platform message sink and detaches it before checking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/line_errors.h"
#include "platform/ui_services.h"
#include "tests/support/box_recorder.h"

namespace {

using testsupport::BoxRecorder;

TEST(LineErrors, TextsOfTheTable) {
    struct Case {
        uint32_t code;
        const char* text;
    };
    // Each code in the table comes back with a leading blank. Gaps inside the range (0x80000004,
    // 0x80000031), the first code past the end (0x80000057), the base 0x80000000 itself and every
    // code outside the high range all give an empty string.
    for (const Case c :
         {Case{0x80000001, " LINEERR_ALLOCATED"}, Case{0x80000002, " LINEERR_BADDEVICEID"},
          Case{0x80000003, " LINEERR_BEARERMODEUNAVAIL"}, Case{0x80000004, ""},
          Case{0x80000005, " LINEERR_CALLUNAVAIL"}, Case{0x80000018, " 通話ハンドル無効エラー"},
          Case{0x80000030, " LINEERR_INVALMESSAGEID"}, Case{0x80000031, ""},
          Case{0x80000032, " LINEERR_INVALPARAM"}, Case{0x80000044, " LINEERR_NOMEM"},
          Case{0x80000052, " LINEERR_REINIT"}, Case{0x80000056, " LINEERR_NOMULTIPLEINSTANCE"},
          Case{0x80000057, ""}, Case{0x80000000, ""}, Case{0, ""}, Case{700, ""},
          Case{static_cast<uint32_t>(-2003), ""}})
        EXPECT_EQ(LineErrorMessage(c.code), c.text) << std::hex << c.code;
}

TEST(LineErrors, ShownWithTheCallersCaptionAndNothingForOtherCodes) {
    BoxRecorder recorder;
    platform::SetMessageSink(&recorder);
    ShowLineError(static_cast<uint32_t>(-5), "Error translating address");  // the control's own code
    ShowLineError(631, "Error translating address");                        // a line error of the link
    ShowLineError(0x80000018, "Error translating address");
    platform::SetMessageSink(nullptr);
    // Of the three calls, only the third has text, so exactly one box is recorded. The caller's
    // caption becomes its title, and its style is a plain OK box.
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Text, " 通話ハンドル無効エラー");
    EXPECT_EQ(recorder.Boxes[0].Title, "Error translating address");
    EXPECT_EQ(recorder.Boxes[0].Style, platform::kBoxOk);
}

}  // namespace
