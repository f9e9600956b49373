#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/speed_dial_store.h"
#include "engine/startup.h"
#include "net/web/form_filler.h"

namespace net {
namespace {

std::string Fill(const std::string& templ) {
    std::ostringstream out;
    EXPECT_EQ(FillFormTemplate(templ, out), 0);
    return out.str();
}

class FormFiller : public ::testing::Test {
protected:
    void SetUp() override { InitDataImage(); }
};

TEST_F(FormFiller, Templates) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"no tags at all", "no tags at all"},
        {"head<p>text</p>", "head<p>text</p>"},
        // a text field gets the command's value
        {"<input type=\"text\" name=\"h000\" value=\"x\">",
         "<input type=\"text\" name=\"h000\"  value=\"7350\">"},
        {"<INPUT TYPE=text NAME=h002>", "<INPUT TYPE=text NAME=h002 value=\"1\">"},
        // a radio button is checked only when its value is the setting
        {"<input type=radio name=h002 value=1 >", "<input type=radio name=h002  value=\"1\" checked >"},
        {"<input type=radio name=h000 value=735>", "<input type=radio name=h000  value=\"735\">"},
        {"<input type=checkbox name=h063 value=\"3\">",
         "<input type=checkbox name=h063  value=\"3\" checked >"},
        // options of a select against the select's value
        {"<select name=h063><option value=2>a<option value=3>b</select>",
         "<select name=h063><option  value=\"2\">a<option  value=\"3\" selected >b</select>"},
        // buttons keep their value; an input without a type gets none
        {"<input type=submit value=\"Set\">", "<input type=submit  value=\"Set\">"},
        {"<input name=h000 value=1>", "<input name=h000 >"},
        // a refused command: no value, nothing checked
        {"<input type=text name=h003_03><input type=radio name=h003_03 value=\"\">",
         "<input type=text name=h003_03 value=\"\"><input type=radio name=h003_03  value=\"\">"},
        // values in attributes are escaped
        {"<input type=radio name=h002 value='a\"<&'>",
         "<input type=radio name=h002  value=\"a&quot;&lt;&amp;\">"},
        // comments are copied, an unterminated quote or comment ends the output
        {"<!-- <input type=text name=h000> --><b>", "<!-- <input type=text name=h000> --><b>"},
        {"<input type=text name=\"h000", "<input type=text name="},
        {"<p><!-- open", "<p>"},
    };
    for (const auto& [templ, filled] : cases) EXPECT_EQ(Fill(templ), filled) << templ;
}

TEST_F(FormFiller, MultiValueFieldsShareOneRead) {
    EXPECT_EQ(Fill("<input type=text name=h9241n5><input type=text name=h9241n1>"),
              "<input type=text name=h9241n5 value=\"5\"><input type=text name=h9241n1 value=\"0\">");
}

TEST_F(FormFiller, FieldValuesByKind) {
    std::array<std::string, kFormFieldValues> v;
    EXPECT_EQ(LookupFormFieldValue("h9241n1", v), 5);
    EXPECT_EQ(v[4], "5");
    EXPECT_EQ(LookupFormFieldValue("h003_03", v), -1);
    EXPECT_EQ(LookupFormFieldValue("x1", v), -1);
    EXPECT_EQ(LookupFormFieldValue("", v), -1);
    EXPECT_EQ(LookupFormFieldValue("i92_101_01n1", v), 3);
    EXPECT_EQ(LookupFormFieldValue("i14_101_01_1n1", v), 2);
    SpeedDialText text{};
    std::strcpy(text.Number, "0123");
    std::strcpy(text.Name, "NAME");
    std::strcpy(text.Use, "1");
    ASSERT_EQ(StoreSpeedDial(12, text), 1);
    ASSERT_EQ(LookupFormFieldValue("s012", v), 4);
    EXPECT_EQ(v[0], "0123");
    EXPECT_EQ(v[1], "NAME");
    EXPECT_EQ(LookupFormFieldValue("t000_101", v), 3);
}

}  // namespace
}  // namespace net
