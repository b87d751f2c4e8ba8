// Against the CUPS spooler that scripts/services/cups starts, with its
// test-only capture queues.
#include "platform/print/spooler.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/print/document.h"
#include "platform/print/pdf_renderer.h"
#include "platform/print/print_error.h"
#include "platform/print/report.h"
#include "support/print_capture.h"
#include "support/private_cups.h"

namespace quindel::print {
namespace {

// Names of the capture queues most tests print on; ListsTheInstalledQueues expects each of them
// among the spooler's printers, and the rotation test indexes them as A, B, C.
const std::string kA = "QUINDEL_TEST_A";
const std::string kB = "QUINDEL_TEST_B";
const std::string kC = "QUINDEL_TEST_C";

// Builds a one-band document whose title and only box hold the given text in 9-point bold, and
// returns the rendered PDF bytes. Captured later searches the printed text for the same string.
std::string Pdf(const std::string& text) {
    Document doc(PageSetup{}, text);
    doc.AddBand(
        Band{.height = 6}.Add(TextBox{.width = 73, .height = 5, .text = text, .font = {.size = 9, .bold = true}}));
    return RenderPdf(doc).pdf;
}

// Asks CUPS for the default destination on the default connection. The empty string stands for "no
// default", which the default-printer test asserts against before trusting the value.
std::string SystemDefault() {
    const char* name = cupsGetDefault2(CUPS_HTTP_DEFAULT);
    return name ? name : "";
}

// Blocks until the job turns up in its queue's capture, then converts the captured PDF to plain
// text. The tests therefore check what the queue received, not what was handed to the spooler.
std::string Captured(const SpooledJob& job) { return test::PdfToText(test::WaitForJob(job.printer, job.jobId)); }

TEST(PrintSpooler, ListsTheInstalledQueues) {
    const std::vector<std::string> printers = Spooler().Printers();
    // The three test queues and three other named queues must all be installed. A missing one is
    // reported by its name through the streamed message.
    for (const std::string& queue : {kA, kB, kC, std::string("COZINHA"), std::string("BAR"), std::string("CAIXA")}) {
        EXPECT_NE(std::find(printers.begin(), printers.end(), queue), printers.end()) << queue;
    }
}

TEST(PrintSpooler, NamesMatchWithoutRegardToCaseAndOtherwiseExactly) {
    Spooler spooler;
    struct Case {
        std::string requested;
        std::string printedOn;  // the current printer stays when nothing matches
    };
    // The rows share one spooler and run in order, so each expected printer depends on the rows
    // before it. 'quindel_test_b' reaches B by case-insensitive matching. 'QUINDEL_TEST_B ' with a
    // trailing space matches nothing and lands on B only because the row before chose B. 'Default'
    // and ' QUINDEL_TEST_A' likewise stay on C, and only the exact kA moves to A.
    const Case cases[] = {
        {"quindel_test_b", kB}, {"QUINDEL_TEST_B ", kB}, {"", kB}, {"Quindel_Test_C", kC}, {"NO_SUCH_QUEUE", kC},
        {"Default", kC},        {" QUINDEL_TEST_A", kC}, {kA, kA},
    };
    for (const Case& c : cases) {
        // The requested name is embedded in brackets in the page text, so each captured job can be
        // told apart from earlier jobs in the same queue.
        const SpooledJob job = spooler.Print(c.requested, "match", Pdf("match [" + c.requested + "]"));
        EXPECT_EQ(job.printer, c.printedOn) << "'" << c.requested << "'";
        EXPECT_EQ(spooler.CurrentPrinter(), c.printedOn);
        EXPECT_NE(Captured(job).find("match [" + c.requested + "]"), std::string::npos) << c.requested;
    }
}

TEST(PrintSpooler, CurrentPrinterIsTheSystemDefaultUntilAPrintSelectsAnother) {
    Spooler spooler;
    const std::string system = SystemDefault();
    ASSERT_FALSE(system.empty()) << "the test spooler sets a default printer";
    // Only queues with a capture folder are safe to print on here. Without one, the default is a
    // physical queue and the test stops rather than send it paper.
    if (!std::filesystem::exists(test::CaptureFolder(system))) {
        GTEST_SKIP() << "the default printer " << system << " is a real one: nothing is printed on it";
    }
    EXPECT_EQ(spooler.CurrentPrinter(), system);

    const SpooledJob unmatched = spooler.Print("NO_SUCH_QUEUE", "default", Pdf("on the default"));
    EXPECT_EQ(unmatched.printer, system);
    EXPECT_NE(Captured(unmatched).find("on the default"), std::string::npos);

    // Chooses a capture queue that differs from the default, so the change of current printer is
    // observable.
    const std::string other = system == kB ? kC : kB;
    spooler.Print(other, "select", Pdf("selects"));
    EXPECT_EQ(spooler.CurrentPrinter(), other);
    // A newly built Spooler still reports the system default, which shows the selection made above
    // lives in that one instance.
    EXPECT_EQ(Spooler().CurrentPrinter(), system) << "each spooler keeps its own current printer";
}

TEST(PrintSpooler, RefusedJobsRaiseWithTheSpoolersText) {
    Spooler spooler;
    try {
        // CUPS's own refusal text must reach the exception message.
        spooler.Print("QUINDEL_TEST_REJECTING", "refused", Pdf("refused"));
        FAIL() << "a queue that rejects jobs took one";
    } catch (const PrintError& e) {
        EXPECT_NE(std::string(e.what()).find("not accepting jobs"), std::string::npos) << e.what();
    }
    // A stopped queue would hold the job forever without a word.
    try {
        // The lower-case request is matched to the stopped queue, and the message names the queue
        // in its installed upper-case spelling.
        spooler.Print("quindel_test_stopped", "stopped", Pdf("stopped"));
        FAIL() << "a stopped queue took a job";
    } catch (const PrintError& e) {
        EXPECT_NE(std::string(e.what()).find("QUINDEL_TEST_STOPPED\" is stopped"), std::string::npos) << e.what();
    }
    // The refusal happens before submission, so the stopped queue gains no job.
    EXPECT_TRUE(test::QueueWatch("QUINDEL_TEST_STOPPED").NewSoFar().empty());
}

TEST(PrintSpooler, CurrentPrinterRemovedMeanwhileRaises) {
    // The process id makes the queue name unique, so concurrent runs on the same spooler do not
    // add or delete each other's queue.
    const std::string queue = "QUINDEL_TEST_GONE_" + std::to_string(getpid());
    // Creates an enabled queue (-E) whose device is the capture backend writing into this queue's
    // capture folder.
    const std::string add =
        "lpadmin -p " + queue + " -v quindel-capture:" + test::CaptureFolder(queue).string() + " -E 2>/dev/null";
    ASSERT_EQ(std::system(add.c_str()), 0);
    Spooler spooler;
    // Printing on the new queue makes it this spooler's current printer. The request after removal
    // relies on that.
    const SpooledJob first = spooler.Print(queue, "gone", Pdf("before removal"));
    EXPECT_NE(Captured(first).find("before removal"), std::string::npos);
    ASSERT_EQ(std::system(("lpadmin -x " + queue).c_str()), 0);
    std::filesystem::remove_all(test::CaptureFolder(queue));

    try {
        // The name matches nothing, so the spooler falls back to its current printer, which no
        // longer exists, and the CUPS error text must surface.
        spooler.Print("NO_SUCH_QUEUE", "gone", Pdf("after removal"));
        FAIL() << "printed on a queue that no longer exists";
    } catch (const PrintError& e) {
        EXPECT_NE(std::string(e.what()).find("The printer or class does not exist."), std::string::npos) << e.what();
    }
}

TEST(PrintSpooler, SpoolerDownRaisesThatItDidNotAnswer) {
    // The CUPS client's server setting is per thread: point one thread at a
    // port where nothing listens.
    std::string error;
    bool noAnswer = false;
    // Run on a separate thread so the per-thread server override cannot leak into other tests.
    // join() makes error and noAnswer safe to read afterwards.
    std::thread([&] {
        test::ScopedCupsServer nowhere("127.0.0.1:9");
        try {
            Spooler().Print(kA, "down", Pdf("down"));
        } catch (const PrintError& e) {
            error = e.what();
            noAnswer = e.NoAnswer();
        }
    }).join();
    EXPECT_NE(error.find("cannot reach the spooler at 127.0.0.1:9"), std::string::npos) << error;
    EXPECT_TRUE(noAnswer);
}

// What one print came to: its job, or the error it raised.
struct Outcome {
    // Empty when the print threw. error and noAnswer are then filled from the PrintError.
    std::optional<SpooledJob> job;
    std::string error;
    bool noAnswer = false;
};

// Turns a thrown PrintError into a returned value, so a print run under std::async can be
// inspected after the fact instead of rethrowing at get().
Outcome PrintOn(Spooler& spooler, const std::string& printer, const std::string& text) {
    try {
        return {spooler.Print(printer, "outcome", Pdf(text)), "", false};
    } catch (const PrintError& e) {
        return {std::nullopt, e.what(), e.NoAnswer()};
    }
}

TEST(PrintSpooler, EveryCallGivesUpOnAHungScheduler) {
    test::PrivateScheduler hung;
    hung.Freeze();
    // A one-second limit, so each of the three calls should give up quickly on the frozen
    // scheduler.
    Spooler spooler(std::chrono::seconds(1));
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"Printers", [&] { spooler.Printers(); }},
        {"CurrentPrinter", [&] { spooler.CurrentPrinter(); }},
        {"Print", [&] { spooler.Print(kA, "hung", Pdf("hung")); }},
    };
    // At once, each on a thread of its own pointed at the hung scheduler.
    std::vector<std::future<std::string>> outcomes;
    for (const auto& [name, call] : calls) {
        // name is copied and call is referenced. The calls array outlives every future because all
        // of them are drained by get() below, in the same scope.
        outcomes.push_back(std::async(std::launch::async, [&hung, name, &call]() -> std::string {
            test::ScopedCupsServer there(hung.Socket());
            try {
                call();
                return std::string(name) + " got an answer from a frozen scheduler";
            } catch (const PrintError& e) {
                // An empty string means the expected outcome: a no-answer error that names the
                // hung socket. Any other result comes back as text, so EXPECT_EQ shows what went
                // wrong.
                if (!e.NoAnswer()) return std::string(name) + " refused: " + e.what();
                if (std::string(e.what()).find(hung.Socket() + " did not answer") == std::string::npos)
                    return std::string(name) + ": " + e.what();
                return "";
            }
        }));
    }
    for (auto& outcome : outcomes) EXPECT_EQ(outcome.get(), "");
}

TEST(PrintSpooler, APrintOnAHungSchedulerHoldsUpNoOtherPrint) {
    using std::chrono::seconds;
    test::PrivateScheduler hung;
    hung.Freeze();
    // With a three-second limit, the stuck print is still waiting when the second print starts 300
    // ms later.
    Spooler spooler(seconds(3));

    auto stuck = std::async(std::launch::async, [&] {
        test::ScopedCupsServer there(hung.Socket());
        return PrintOn(spooler, kA, "on the hung scheduler");
    });
    // Long enough for it to be waiting on the scheduler.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto beside = std::async(std::launch::async, [&] { return PrintOn(spooler, kB, "beside the hung one"); });

    // beside gets up to 10 s. Directly afterwards stuck must still be pending; if beside had
    // queued behind it, stuck would already have timed out.
    const bool besideDone = beside.wait_for(seconds(10)) == std::future_status::ready;
    const bool stuckStillWaiting = stuck.wait_for(seconds(0)) == std::future_status::timeout;
    // Waits for the stuck print to give up. Thaw follows regardless, so no thread stays blocked if
    // the checks fail.
    const bool stuckDone = stuck.wait_for(seconds(30)) == std::future_status::ready;
    // Whatever happened, nothing stays blocked on the scheduler.
    hung.Thaw();

    EXPECT_TRUE(besideDone && stuckStillWaiting) << "a print waited for another print's exchange with CUPS";
    ASSERT_TRUE(stuckDone) << "a print waited more than 30 s on a hung scheduler";
    const Outcome failed = stuck.get();
    EXPECT_FALSE(failed.job);
    EXPECT_TRUE(failed.noAnswer) << failed.error;
    const Outcome printed = beside.get();
    ASSERT_TRUE(printed.job) << printed.error;
    EXPECT_NE(Captured(*printed.job).find("beside the hung one"), std::string::npos);
}

TEST(PrintSpooler, ConcurrentPrintsEachLandOnThePrinterTheyChose) {
    Spooler spooler;
    const std::string queues[] = {kA, kB, kC};
    // Each thread appends only to its own vector, so the vectors need no lock. They are read only
    // after every join.
    std::vector<std::vector<SpooledJob>> jobs(6);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                // The queue rotates with thread and job: thread 4, job 2 gives (4+2)%3 = 0, which
                // is A. Every queue therefore receives jobs from several threads at once.
                const std::string& queue = queues[(t + i) % 3];
                jobs[t].push_back(
                    spooler.Print(queue, "concurrent",
                                  Pdf("thread " + std::to_string(t) + " job " + std::to_string(i) + " for " + queue)));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 6; ++t) {
        for (int i = 0; i < 5; ++i) {
            const std::string& queue = queues[(t + i) % 3];
            ASSERT_EQ(jobs[t][i].printer, queue);
            // The "for <queue>" suffix shows the captured job's contents belong to the queue it
            // reports.
            EXPECT_NE(Captured(jobs[t][i]).find("for " + queue), std::string::npos);
        }
    }
}

// A minimal Report whose Build returns a single text band, used to exercise the Report-to-Spooler
// path.
class Note : public Report {
public:
    Note(std::string text, Spooler& spooler) : Report("frxNote", spooler), text_(std::move(text)) {}

protected:
    Document Build() override {
        Document doc(PageSetup{}, "Note");
        doc.AddBand(Band{.height = 6}.Add(TextBox{.width = 73, .height = 5, .text = text_}));
        return doc;
    }

private:
    // The note's text, copied into the band each time Build runs.
    std::string text_;
};

TEST(PrintReport, PrintsOnItsPrinterAndKeepsTheNameItWasGiven) {
    Spooler spooler;
    Note note("note for C", spooler);
    // A lower-case name, to show that resolution happens at print time without rewriting the
    // option.
    note.PrintOptions.Printer = "quindel_test_c";
    note.PrepareReport(true);
    const SpooledJob job = note.Print();
    EXPECT_EQ(job.printer, kC);
    // The option keeps the caller's spelling even though the job ran on the upper-case queue.
    EXPECT_EQ(note.PrintOptions.Printer, "quindel_test_c");
    EXPECT_NE(Captured(job).find("note for C"), std::string::npos);
}

}  // namespace
}  // namespace quindel::print
