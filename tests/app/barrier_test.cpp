// SPDX-License-Identifier: GPL-3.0-or-later
// What nothing expected, thrown where Qt or a thread of the window would
// have nowhere to put it, reaches the user as a message naming it, and the
// window carries on.

#include <QTimer>
#include <stdexcept>

#include "app/background_job.h"
#include "window_fixture.h"

namespace parlo::test {
namespace {

using BarrierTest = WindowTest;

TEST_F(BarrierTest, AnErrorThrownByAHandlerIsShownAndTheWindowCarriesOn) {
    Window();
    QTimer::singleShot(0, &Window(), [] { throw std::runtime_error("handler fault"); });
    ASSERT_TRUE(WaitUntil([this] { return !m_prompts->messages.empty(); }));
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(GetLangString(kTextUnexpectedError)), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("(handler fault)"), std::string::npos) << texts[0];

    ChooseLanguage(0);
    EXPECT_EQ(TabTexts().size(), 1u);
}

// The job's thread keeps what its work throws: the result handed back holds
// the problem, whether it is an Outcome or a report with a problem member.
TEST_F(BarrierTest, AnErrorThrownByBackgroundWorkComesBackAsItsResult) {
    struct Report {
        std::optional<Problem> problem;
        int files = 0;
    };
    QObject receiver;
    BackgroundJob job;
    std::optional<Outcome<int>> outcome;
    job.Start<Outcome<int>>(
        &receiver, []() -> Outcome<int> { throw std::bad_alloc(); },
        [&](Outcome<int> result) { outcome = std::move(result); });
    ASSERT_TRUE(WaitUntil([&] { return outcome.has_value(); }));
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->problem().textNumber, kTextUnexpectedError);
    EXPECT_EQ(outcome->problem().detail, std::bad_alloc().what());
    EXPECT_FALSE(job.Running());

    std::optional<Report> report;
    job.Start<Report>(
        &receiver, []() -> Report { throw std::runtime_error("decoder fault"); },
        [&](Report result) { report = std::move(result); });
    ASSERT_TRUE(WaitUntil([&] { return report.has_value(); }));
    ASSERT_TRUE(report->problem);
    EXPECT_EQ(report->problem->textNumber, kTextUnexpectedError);
    EXPECT_EQ(report->problem->detail, "decoder fault");
}

}  // namespace
}  // namespace parlo::test
