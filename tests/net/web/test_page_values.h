// Page data scripts for the net tests: built into a buffer, and their value arrays taken apart.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/web/page_data.h"

namespace net {
namespace page_test {

struct Script {
    int Result = 0;
    std::string Text;
};

inline Script Build(const char* page, const char* row = nullptr, int size = kPageDataSize) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    Script s;
    s.Result = BuildPageScriptData(page, buffer.data(), size, row);
    s.Text = buffer.data();
    EXPECT_LT(s.Text.size(), static_cast<size_t>(size));
    return s;
}

// The values of arVals, unescaped only as far as the tests need ("\"" and "\\").
inline std::vector<std::string> Values(const std::string& script) {
    const size_t at = script.find("arVals=[");
    EXPECT_NE(at, std::string::npos);
    std::vector<std::string> values;
    size_t p = at + 8;
    if (script.compare(p, 2, "];") == 0) return values;
    EXPECT_EQ(script.compare(p, 2, " \""), 0);
    p += 2;
    std::string value;
    for (; p < script.size(); ++p) {
        if (script[p] == '\\') {
            value += script[++p];
        } else if (script[p] == '"') {
            values.push_back(value);
            value.clear();
            if (script.compare(p, 3, "\",\"") == 0)
                p += 2;
            else
                break;
        } else {
            value += script[p];
        }
    }
    return values;
}

inline std::string ScriptText(const char* page, const char* row = nullptr) {
    const Script s = Build(page, row);
    EXPECT_GE(s.Result, 0) << page;
    return s.Text;
}

}  // namespace page_test
}  // namespace net
