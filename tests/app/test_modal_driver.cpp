// The modal driver itself: it answers boxes by title and records them, and a step that never
// comes fails the test instead of hanging it.
#include <gtest/gtest-spi.h>

#include <QDialog>
#include <QElapsedTimer>

#include "modal_driver.h"
#include "platform/ui_services.h"
#include "shell_fixture.h"

namespace {

using ModalDriverTest = ShellTest;

// Answer steps are used in the order given, each only for a box with its title. The driver records
// each box's text, icon and button list. A Yes/No/Cancel box lists its answers as Cancel, Yes, No.
TEST_F(ModalDriverTest, AnswersBoxesByTitleInOrder) {
    int first = 0;
    int second = 0;
    ModalDriver driver;
    driver.Answer("一", platform::kAnswerCancel).Answer("二", platform::kAnswerNo);
    ASSERT_TRUE(driver.Run([&] {
        first = platform::ShowBox("\nA\n", "一", platform::kBoxOkCancel | platform::kBoxIconQuestion);
        second = platform::ShowBox("B", "二", platform::kBoxYesNoCancel | platform::kBoxIconInformation);
    }));
    EXPECT_EQ(first, platform::kAnswerCancel);
    EXPECT_EQ(second, platform::kAnswerNo);
    ASSERT_EQ(driver.Boxes().size(), 2u);
    EXPECT_EQ(driver.Boxes()[0].Text, "\nA\n");
    EXPECT_EQ(driver.Boxes()[0].Icon, QMessageBox::Question);
    EXPECT_EQ(driver.Boxes()[1].Answers,
              (std::vector<int>{platform::kAnswerCancel, platform::kAnswerYes, platform::kAnswerNo}));
}

// With a 200 ms limit, the box titled otherwise matches no step. The driver ends it and reports
// the missing step. The elapsed-time check under 2000 ms shows the wait did not hang.
TEST_F(ModalDriverTest, AStepThatNeverComesFailsWithinItsTime) {
    QElapsedTimer clock;
    clock.start();
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDriver driver(200);
            driver.Answer("来ない", platform::kAnswerOk);
            EXPECT_FALSE(driver.Run([&] { answer = platform::ShowBox("x", "別の箱", platform::kBoxOk); }));
        },
        "did not appear");
    EXPECT_LT(clock.elapsed(), 2000);
    // The driver closes the box with its only button, so ShowBox still returns OK.
    EXPECT_EQ(answer, platform::kAnswerOk);  // ended by the driver; a box with OK alone answers OK
}

// A modal window that no step expects is ended by the driver, and Run returns false with a "no
// step expects" failure.
TEST_F(ModalDriverTest, AnUnexpectedModalWindowIsEnded) {
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDriver driver(200);
            QDialog dialog;
            dialog.setWindowTitle("誰も待たない");
            EXPECT_FALSE(driver.Run([&] { dialog.exec(); }));
        },
        "no step expects");
}

// When the code under Run returns while steps remain, the leftover step is reported as a failure.
TEST_F(ModalDriverTest, CodeThatReturnsBeforeAStepFails) {
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDriver driver(200);
            driver.Answer("後で", platform::kAnswerOk);
            EXPECT_FALSE(driver.Run([] {}));
        },
        "returned before");
}

}  // namespace
