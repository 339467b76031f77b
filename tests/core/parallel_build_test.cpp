/*
 * Checks that spreading work over several jobs does not change the result. One part builds the
 * same image with several jobs and with one job, then compares the package bytes. The other drives
 * runOrderedPipeline directly: small lambdas produce, transform and consume int slots and record
 * what ran, and a failure or exception planted at a known item shows how far consumption got and
 * which error came back. A last test bounds what effectiveJobs returns.
 */
#include "common/ordered_pipeline.h"
#include "eboot/build_eboot.h"

#include "disc_images.h"
#include "temp_dir.h"
#include "test_discs.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <thread>

#include <atomic>

namespace ebf {
namespace {

class ParallelBuild : public ::testing::TestWithParam<std::tuple<unsigned, int>> {
protected:
    // The image has 1,544,146 bytes: 41 full runs of 37,632 and a rest of 1,234. It is written
    // once, and both builds of a comparison read that same file.
    static void SetUpTestSuite()
    {
        s_dir = new test::TempDir;
        // Mixed content so raw and deflated blocks alternate, and a length
        // that ends inside a block.
        test::writeFile(*s_dir / "game.bin", test::mixedImage(41 * 37632 + 1234, 77));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static std::vector<std::uint8_t> build(unsigned jobs, int level, const std::string &folder)
    {
        BuildRequest r;
        r.disc = test::rawDisc(*s_dir / "game.bin");
        r.outputBase = *s_dir / folder;
        std::filesystem::create_directories(r.outputBase);
        r.title = "Parallel";
        r.gameCode = "SLES12345";
        r.jobs = jobs;
        r.compression = [level] { return CompressionSetting{true, level}; };
        NullProgress progress;
        auto outcome = buildEboot(r, progress);
        // ASSERT macros need a void function, so a failed build is recorded with EXPECT and the
        // function goes on to the read.
        EXPECT_TRUE(outcome.ok());
        return test::readFile(r.outputBase / "SLES12345" / "EBOOT.PBP");
    }
    static test::TempDir *s_dir;
};

test::TempDir *ParallelBuild::s_dir = nullptr;

TEST_P(ParallelBuild, PackageIsByteIdenticalToTheSerialBuild)
{
    const auto [jobs, level] = GetParam();
    // Keeps output folders apart: 2 jobs at level 9 build into "parallel2-9" and "serial2-9".
    const std::string tag = std::to_string(jobs) + "-" + std::to_string(level);
    EXPECT_EQ(build(jobs, level, "parallel" + tag), build(1, level, "serial" + tag));
}

// Three job counts by four levels make twelve tests, each comparing with a one-job build at the
// same level.
INSTANTIATE_TEST_SUITE_P(JobsAndLevels, ParallelBuild,
                         ::testing::Combine(::testing::Values(2u, 3u, 8u),
                                            ::testing::Values(1, DEFAULT_COMPRESSION_LEVEL, 9, 12)));

/// What a pipeline run did: the items produced and consumed, in call order,
/// and how many transforms ran.
struct PipelineProbe {
    // Atomic because transforms may run on several workers at once. The vectors have no lock, so
    // the test relies on produce calls not overlapping one another, and likewise consume calls.
    std::atomic<int> transforms{0};
    std::vector<std::size_t> produced, consumed;
};

TEST(OrderedPipeline, KeepsOrderAndStopsAtTheFirstFailure)
{
    for (unsigned jobs : {1u, 2u, 4u}) {
        std::vector<int> slots(jobs == 1 ? 1 : 6);
        PipelineProbe probe;
        std::vector<int> output;
        const std::function<Status(std::size_t, int &)> produce = [&](std::size_t i, int &slot) -> Status {
            probe.produced.push_back(i);
            slot = static_cast<int>(i);
            return {};
        };
        const std::function<Status(int &)> transform = [&](int &slot) -> Status {
            ++probe.transforms;
            // The slot still holds the item's index here, as produce stored it; the doubling comes
            // after the check.
            if (slot == 37) {
                Error error{ErrorCode::Compression};
                error.block = 37;
                return error;
            }
            slot *= 2;
            return {};
        };
        const std::function<Status(std::size_t, int &)> consume = [&](std::size_t i, int &slot) -> Status {
            probe.consumed.push_back(i);
            output.push_back(slot);
            return {};
        };
        Status st = runOrderedPipeline<int>(100, jobs, slots, produce, transform, consume);
        ASSERT_FALSE(st.ok()) << jobs;
        EXPECT_EQ(st.error().block, 37u);
        // Items 0 to 36 come out in order and doubled, so the last value is 72. Item 37 and
        // whatever was already produced behind it must not reach consume.
        ASSERT_EQ(output.size(), 37u) << jobs;
        for (std::size_t i = 0; i < 37; ++i)
            EXPECT_EQ(output[i], 2 * static_cast<int>(i));
        // Never more items in flight than slots.
        EXPECT_LE(probe.produced.size(), 38u + slots.size());
    }
}

// Items 0 to 9 are produced and item 10 fails, so at most ten can be consumed. The run must also
// return while workers may be waiting for more items.
TEST(OrderedPipeline, ProduceFailureStopsTheWorkers)
{
    std::vector<int> slots(4);
    int consumedCount = 0;
    const std::function<Status(std::size_t, int &)> produce = [](std::size_t i, int &) -> Status {
        if (i == 10)
            return Error{ErrorCode::ReadFailed};
        return {};
    };
    const std::function<Status(int &)> transform = [](int &) -> Status { return {}; };
    const std::function<Status(std::size_t, int &)> consume = [&](std::size_t, int &) -> Status {
        ++consumedCount;
        return {};
    };
    Status st = runOrderedPipeline<int>(1000, 3, slots, produce, transform, consume);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().code, ErrorCode::ReadFailed);
    EXPECT_LE(consumedCount, 10);
}

TEST(OrderedPipeline, AnExceptionInAnyStageBecomesTheRunsError)
{
    // A worker that throws would end the process; the run reports it instead.
    for (unsigned jobs : {1u, 3u}) {
        for (int stage = 0; stage < 3; ++stage) {
            std::vector<int> slots(jobs == 1 ? 1 : 5);
            // Stage 0 is produce, 1 is transform and 2 is consume; item 20 throws in the chosen
            // one. The two exception types let the checks below tell running out of memory from
            // other faults.
            const auto maybeThrow = [stage](int here, std::size_t item) {
                if (here == stage && item == 20) {
                    if (stage == 1)
                        throw std::bad_alloc();
                    throw std::runtime_error("stage failed");
                }
            };
            const std::function<Status(std::size_t, int &)> produce = [&](std::size_t i, int &slot) -> Status {
                slot = static_cast<int>(i);
                maybeThrow(0, i);
                return {};
            };
            const std::function<Status(int &)> transform = [&](int &slot) -> Status {
                // Transform is not given an index, so it takes the item number from the slot that
                // produce filled.
                maybeThrow(1, static_cast<std::size_t>(slot));
                return {};
            };
            const std::function<Status(std::size_t, int &)> consume = [&](std::size_t i, int &) -> Status {
                maybeThrow(2, i);
                return {};
            };
            Status st = runOrderedPipeline<int>(100, jobs, slots, produce, transform, consume);
            ASSERT_FALSE(st.ok()) << jobs << " " << stage;
            EXPECT_EQ(st.error().code, ErrorCode::Internal);
            EXPECT_EQ(st.error().reason, stage == 1 ? Reason::OutOfMemory : Reason::UnexpectedFault);
            // The text of a runtime_error is carried into the error, while bad_alloc leaves it
            // empty.
            EXPECT_EQ(st.error().found, stage == 1 ? "" : "stage failed");
        }
    }
}

TEST(OrderedPipeline, JobCountsAreCapped)
{
    // hardware_concurrency may return 0 when the count is unknown, so at least 1 is used. With 8
    // threads the cap is 32, or MAX_JOBS if that is lower.
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_EQ(effectiveJobs(100000), std::min(MAX_JOBS, 4 * hardware));
    EXPECT_EQ(effectiveJobs(3), 3u);
    // Zero leaves the choice to effectiveJobs; the result depends on the machine, so just its
    // range is checked.
    EXPECT_GE(effectiveJobs(0), 1u);
    EXPECT_LE(effectiveJobs(0), MAX_JOBS);
}

} // namespace
} // namespace ebf
