// Records the message boxes shown through the platform while it lives, answering each with OK
// (or with `Answer`).
#pragma once

#include <string>
#include <vector>

#include "platform/ui_services.h"

namespace testsupport {

struct RecordedBox {
    std::string Text, Title;
    unsigned Style = 0;
};

class BoxRecorder : public platform::MessageSink {
public:
    BoxRecorder() { platform::SetMessageSink(this); }
    ~BoxRecorder() override { platform::SetMessageSink(nullptr); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    int ShowBox(const std::string& text, const std::string& title, unsigned style) override {
        Boxes.push_back({text, title, style});
        return Answer;
    }
    // The texts of the boxes, in the order shown.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const RecordedBox& box : Boxes) texts.push_back(box.Text);
        return texts;
    }

    std::vector<RecordedBox> Boxes;
    int Answer = platform::kAnswerOk;
};

}  // namespace testsupport
