// Which file of a batch may start, given what the running ones hold.

#include "app/cli/unit_MemoryBudget.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/resource.h>

TEST(MemoryBudget, FilesStartWhileTheyFitAndOneAlwaysRuns)
{
    TMemoryBudget Budget(100);
    EXPECT_TRUE(Budget.MayStart(250)) << "with nothing running, a file larger than the budget runs alone";
    Budget.Start(250);
    EXPECT_FALSE(Budget.MayStart(1));
    Budget.Finish(250);

    Budget.Start(60);
    EXPECT_TRUE(Budget.MayStart(40));
    EXPECT_FALSE(Budget.MayStart(41));
    Budget.Start(40);
    EXPECT_FALSE(Budget.MayStart(1));
    EXPECT_TRUE(Budget.MayStart(0)) << "a file that cannot be read takes nothing";
    Budget.Finish(60);
    EXPECT_TRUE(Budget.MayStart(60));
    EXPECT_FALSE(Budget.MayStart(61));
    Budget.Finish(40);
    EXPECT_TRUE(Budget.MayStart(1000));
}

// No more workers than files that could ever run together: each would take address space
// for nothing.
TEST(MemoryBudget, AsManyWorkersAsTheSmallestFilesThatFitTogether)
{
    const struct
    {
        std::vector<std::uint64_t> Needs;
        int Workers;
    } Cases[] = {
        {{570, 570, 570, 570}, 1},   // each larger than half the budget
        {{300, 300, 300}, 3},
        {{300, 300, 300, 300}, 3},
        {{900, 10, 600, 20, 400}, 3}, // 10 + 20 + 400 fit, the 600 no more
        {{5000, 6000}, 1},           // larger than the whole budget: one at a time
        {{0, 0, 0}, 3},              // files that cannot be read take nothing
        {{}, 1},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(::testing::PrintToString(Case.Needs));
        EXPECT_EQ(MostAtOnce(Case.Needs, 1000), Case.Workers);
    }
}

// A process under an address-space limit has only what the limit leaves it to share out.
TEST(MemoryBudget, TheBudgetIsAShareOfWhatTheLimitLeaves)
{
    rlimit Old{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &Old), 0);
    QFile Status(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(Status.open(QIODevice::ReadOnly | QIODevice::Text));
    const QByteArray Text = Status.readAll();
    const qsizetype At = Text.indexOf("VmSize:");
    ASSERT_GE(At, 0);
    const rlim_t Used = Text.mid(At + 7, Text.indexOf('\n', At) - At - 7).trimmed().split(' ').front().toULongLong() * 1024;
    const rlim_t Room = rlim_t(200) << 20;
    const rlimit Limited{Used + Room, Old.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &Limited), 0);
    const std::uint64_t Budget = BatchMemoryBudget();
    ::setrlimit(RLIMIT_AS, &Old);
    EXPECT_LE(Budget, Room / 2);
    EXPECT_GT(Budget, Room / 4);
}
