// Start to the first contact painted, and the peak memory of that start, for
// an empty book and for books of 100,000 and 300,000 generated contacts.
// Each start is a new process (startup_probe), timed from just before it is
// started; the figures are medians over several rounds, the books taking
// turns so that a busy moment of the machine spreads over all of them.
//
// Targets: 100,000 contacts under 0.25 s and at most 2.5 times the empty
// book's start; 300,000 at most 3.2 times 100,000; peak memory at most the
// empty book's plus 0.3 times the file size.
#include "bench/BookGenerator.h"
#include "book/ContactRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One start's figures: the seconds from just before the fork to the paint the probe reports, the
// child's peak resident memory, and the rows its list held.
struct Start {
    double seconds = 0;
    double peakMegabytes = 0;
    int rows = 0;
};

long long monotonicNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The probe prints its paint time on this same CLOCK_MONOTONIC, so the two readings can be
    // subtracted across processes.
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Forks, points the child's stdout into a pipe, moves it into the book's folder and execs the
// probe. It then reads the probe's one line and reaps the child with wait4 for its resource usage.
// It returns false if the pipe fails, the child exits non-zero, or the line does not hold two
// numbers. A failed chdir gives exit 126 and a failed exec gives 127.
bool startOnce(const std::string& probe, const fs::path& folder, Start& start)
{
    int out[2];
    if (::pipe(out) != 0) {
        return false;
    }
    // Read before fork, so the fork and exec count as part of the start.
    const long long before = monotonicNanoseconds();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        if (::chdir(folder.c_str()) != 0) {
            ::_exit(126);
        }
        ::execl(probe.c_str(), probe.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char buffer[128];
    ssize_t n;
    // The read reaches end of file only once every write end is closed; the parent's end is closed
    // above, so this waits for the child to close its stdout or exit.
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) {
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    long long painted = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(line.c_str(), "%lld %d", &painted, &start.rows) != 2) {
        std::fprintf(stderr, "the probe failed in %s (status %d)\n", folder.c_str(), status);
        return false;
    }
    // With before = 2,000,000,000 ns and painted = 2,180,000,000 ns, the start is 0.18 s.
    start.seconds = static_cast<double>(painted - before) / 1e9;
    // ru_maxrss is taken as kilobytes, so dividing by 1024 gives megabytes.
    start.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // For {3, 1, 4, 2}, sorting gives 1, 2, 3, 4, and the even count averages the middle two: (2 +
    // 3) / 2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One book's folder and file size, and every round's time and peak; rows keeps the count from the
// last start.
struct Case {
    Case(const char* n, int c) : name(n), contacts(c) {}
    const char* name;
    int contacts;
    fs::path folder;
    double fileMegabytes = 0;
    std::vector<double> seconds;
    std::vector<double> peaks;
    int rows = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // Made absolute because the child changes folder before it execs the probe.
    const std::string probe =
        fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(argv[0]).parent_path() / "startup_probe")
            .string();
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    // The process id keeps runs that overlap in separate folders.
    const fs::path root = fs::temp_directory_path() / ("zvm-startup-bench-" + std::to_string(::getpid()));
    // The order matters: the ratios below read index 0 as the empty book, 1 as 100,000 and 2 as
    // 300,000.
    std::vector<Case> cases = {{"empty book", 0}, {"100,000 contacts", 100000}, {"300,000 contacts", 300000}};
    for (Case& c : cases) {
        c.folder = root / std::to_string(c.contacts);
        fs::create_directories(c.folder);
        const std::string book = (c.folder / "ZVM97.NAM").string();
        bench::writeGeneratedBook(book, c.contacts);
        c.fileMegabytes = static_cast<double>(fs::file_size(book)) / (1024.0 * 1024.0);
    }
    bool ok = true;
    // Rounds on the outside and books on the inside, so each book starts once per round; one
    // failed start ends every round.
    for (int round = 0; round < rounds && ok; ++round) {
        for (Case& c : cases) {
            Start start;
            if (!startOnce(probe, c.folder, start)) {
                ok = false;
                break;
            }
            c.seconds.push_back(start.seconds);
            c.peaks.push_back(start.peakMegabytes);
            c.rows = start.rows;
        }
    }
    // Removed before the failure return too, so a failed run leaves no books behind.
    fs::remove_all(root);
    if (!ok) {
        return 1;
    }

    std::printf("%-18s %10s %12s %10s %8s\n", "book", "start (s)", "peak (MB)", "file (MB)", "rows");
    for (const Case& c : cases) {
        std::printf("%-18s %10.3f %12.1f %10.1f %8d\n", c.name, median(c.seconds), median(c.peaks),
                    c.fileMegabytes, c.rows);
    }
    const double empty = median(cases[0].seconds);
    const double large = median(cases[1].seconds);
    const double larger = median(cases[2].seconds);
    const double emptyPeak = median(cases[0].peaks);
    std::printf("\n100,000 start = %.3f s (target: under 0.25 s)\n", large);
    std::printf("100,000 start / empty start = %.2f (target: at most 2.5)\n", large / empty);
    std::printf("300,000 start / 100,000 start = %.2f (target: at most 3.2)\n", larger / large);
    for (std::size_t i = 1; i < cases.size(); ++i) {
        // With an empty book's peak of 40 MB and a 30 MB file, the allowed peak is 40 + 0.3 × 30 =
        // 49 MB.
        const double allowed = emptyPeak + 0.3 * cases[i].fileMegabytes;
        std::printf("%s peak = %.1f MB (target: at most %.1f MB, the empty book's plus 0.3 x file)\n",
                    cases[i].name, median(cases[i].peaks), allowed);
    }
    return 0;
}
