/*
 * Runs the account deletion sequence against three callbacks that log their own names and answer
 * as a table tells them. Both the outcome and the log are compared, so a step called too early or
 * after a refusal shows up. A second test pins which failures make a retry worthwhile.
 */
#include "service/APIError.h"
#include "service/AccountDeletion.h"
#include "screens/SettingsFlow.h"
#include "AwaitTask.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QTimer>

#include <string>
#include <vector>

namespace veltrano {
namespace {

using Outcome = AccountDeletionOutcome<APIError>;

TEST(AccountDeletionTest, StepsRunInOrderAndStopAtTheFirstNo)
{
    struct Case {
        bool confirmed;
        std::optional<APIError> deleteFailure;
        Outcome expected;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {false, std::nullopt, Outcome::cancelled(), {"confirm"}},
        {true, APIError::server(503, "Busy"), Outcome::failed(APIError::server(503, "Busy")), {"confirm", "delete"}},
        {true, std::nullopt, Outcome::deleted(), {"confirm", "delete", "signOut"}},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the log holds one run. The callbacks refer to it, which
        // works because awaitTask finishes the run before this pass of the loop ends.
        std::vector<std::string> steps;
        auto confirm = [&]() -> QCoro::Task<bool> {
            steps.push_back("confirm");
            QTimer timer;
            timer.start(1);
            co_await timer; // answers later, as a sheet does
            co_return c.confirmed;
        };
        auto remove = [&]() -> QCoro::Task<Status<APIError>> {
            steps.push_back("delete");
            if (c.deleteFailure)
                co_return fail(*c.deleteFailure);
            co_return Done{};
        };
        auto signOut = [&] { steps.push_back("signOut"); };
        const Outcome outcome = test::awaitTask(AccountDeletion::run<APIError>(confirm, remove, signOut));
        EXPECT_EQ(outcome, c.expected);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST(AccountDeletionTest, RetryHelps)
{
    EXPECT_TRUE(DeleteFailureCopy::retryHelps(std::nullopt));
    // 500 and 599 are the ends of the range tried, and 499 is the neighbour just below it that
    // must be refused. A failure without a status, tested above, also counts as worth a retry.
    for (int status : {500, 503, 599})
        EXPECT_TRUE(DeleteFailureCopy::retryHelps(status)) << status;
    for (int status : {499, 404, 401, 200})
        EXPECT_FALSE(DeleteFailureCopy::retryHelps(status)) << status;
}

} // namespace
} // namespace veltrano
