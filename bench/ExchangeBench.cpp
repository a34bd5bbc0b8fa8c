// Reading and mapping 100,000 generated vCards, from memory and from a file;
// importing them into a contact book, through the library and through the
// command line; and writing 100,000 contacts as vCard 4.0 and as CSV.
//
// Target: importing 100,000 cards into a book takes under 5 s in all, with
// one sync at the end. One card of 30 million properties (210 MB) is read
// in a few megabytes: a card holds no more than the mapping can use.
#include "bench/BookGenerator.h"
#include "bench/ProcessMemory.h"
#include "book/ContactBook.h"
#include "exchange/BookExchange.h"
#include "exchange/CsvWriter.h"
#include "exchange/VCardImporter.h"
#include "exchange/VCardWriter.h"
#include "zvmexchange/ConsoleView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Card count for every generated set. The read benchmarks fail unless exactly this many contacts
// come out.
constexpr int kCards = 100000;

// Cards in the three shapes exporters write, in turn: a 2.1 card with
// quoted-printable accents, a 3.0 card with groups and a folded note, a 4.0
// card with preferences and uri phones; every 100th carries a 20 KB photo.
const std::string& generatedCards()
{
    // Built once, on first call, by an immediately invoked lambda and kept for the life of the
    // process. The fixed seed 7 makes the phone numbers the same on every run.
    static const std::string cards = [] {
        std::mt19937 random(7);
        std::string photo;
        // The photo is one fixed chunk repeated until it holds at least 20×1024 characters; only
        // its length matters here.
        while (photo.size() < 20 * 1024) {
            photo += "/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDA";
        }
        std::string text;
        // Room for about 420 bytes per card, so the string is not regrown again and again while
        // 100,000 cards are appended.
        text.reserve(static_cast<std::size_t>(kCards) * 420);
        for (int i = 0; i < kCards; ++i) {
            const std::string n = std::to_string(i);
            // 10000000 + random() % 89999999 is always an eight-digit number, from 10000000 to
            // 99999998.
            const std::string phone = "+33 1 " + std::to_string(10000000 + random() % 89999999);
            // i % 3 rotates the shapes: 0 gives a 2.1 card, 1 a 3.0 card, 2 a 4.0 card.
            switch (i % 3) {
            case 0:
                // In the NOTE, "=0D=0A" encodes a CR LF inside the text. The "=" before the real
                // line end is a quoted-printable soft break, so "Deuxi=C3=A8me ligne" continues
                // the same note.
                text += "BEGIN:VCARD\r\nVERSION:2.1\r\n"
                        "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Lef=C3=A8vre" +
                        n +
                        ";=C3=89lodie;;;\r\n"
                        "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=89lodie Lef=C3=A8vre" +
                        n +
                        "\r\n"
                        "TEL;CELL:" +
                        phone +
                        "\r\nTEL;HOME:01 23 45 67 89\r\n"
                        "EMAIL;HOME:elodie" +
                        n +
                        "@example.fr\r\n"
                        "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;12 rue de "
                        "l'=C3=89glise;Montr=C3=A9al;QC;H2X 1Y4;Canada\r\n"
                        "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Rencontr=C3=A9e au caf=C3=A9=0D=0A=\r\n"
                        "Deuxi=C3=A8me ligne\r\nBDAY:1961-06-24\r\n";
                break;
            case 1:
                // Lines starting with a space continue the line before them, which splits "USA"
                // and "calls" mid-word. The "item1." prefix ties the EMAIL to the label line of
                // the same group.
                text +=
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.0//EN\r\n"
                    "N:Nguyen" +
                    n + ";Thi Minh;;;\r\nFN:Thi Minh Nguyen" + n +
                    "\r\n"
                    "ORG:Acme Widgets\\, Inc.;Sales;\r\n"
                    "item1.EMAIL;type=INTERNET;type=pref:minh" +
                    n +
                    "@example.com\r\n"
                    "item1.X-ABLabel:_$!<Other>!$_\r\n"
                    "TEL;type=CELL;type=VOICE;type=pref:" +
                    phone +
                    "\r\n"
                    "TEL;type=WORK;type=VOICE:(555) 010-3000\r\n"
                    "item3.ADR;type=HOME;type=pref:;Apt 4;221B Baker Street;Springfield;IL;62704;U\r\n SA\r\n"
                    "NOTE:Met at the trade fair in Lyon\\, booth 12. Prefers e-mail to phone cal\r\n ls.\r\n"
                    "BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-15\r\n";
                break;
            default:
                // Phones are tel: URIs marked VALUE=uri, one with PREF=1 and a quoted TYPE list,
                // another with an extension. The birthday uses the basic form without hyphens.
                text += "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:John Q. Public" + n +
                        "\r\n"
                        "N:Public" +
                        n +
                        ";John;Quinlan;Dr.;Esq.\r\n"
                        "TEL;VALUE=uri;PREF=1;TYPE=\"voice,home\":tel:" +
                        phone +
                        "\r\n"
                        "TEL;VALUE=uri;TYPE=work:tel:+1-555-555-3333;ext=12\r\n"
                        "EMAIL;PREF=1:jqp" +
                        n +
                        "@home.example\r\nEMAIL:jqp@work.example\r\n"
                        "URL:https://example.com/jqp\r\nBDAY:19530415\r\nCATEGORIES:Clients,VIP\r\n";
                break;
            }
            // Cards 0, 100, 200 and so on, 1000 of the 100,000, carry the photo. It takes 40
            // characters on the property line, then continuation lines of up to 74 characters
            // each, starting with one space. The last continuation is shorter when fewer than 74
            // characters remain.
            if (i % 100 == 0) {
                text.append("PHOTO;ENCODING=b;TYPE=JPEG:").append(photo, 0, 40).append("\r\n");
                for (std::size_t k = 40; k < photo.size(); k += 74) {
                    text.append(" ").append(photo, k, 74).append("\r\n");
                }
            }
            text += "END:VCARD\r\n";
        }
        return text;
    }();
    return cards;
}

// Steps the importer until it returns anything other than Contact or Skipped. Skipped cards
// neither stop the loop nor count. DoNotOptimize keeps each mapped record from being optimised
// away.
std::size_t importAll(exchange::InputSource& input)
{
    exchange::VCardImporter importer(input, {exchange::DateOrder::DayMonth});
    std::size_t contacts = 0;
    for (;;) {
        const auto step = importer.next();
        if (step == exchange::VCardImporter::Step::Contact) {
            benchmark::DoNotOptimize(importer.contact().record);
            ++contacts;
        } else if (step != exchange::VCardImporter::Step::Skipped) {
            break;
        }
    }
    return contacts;
}

void BM_ReadAndMapFromMemory(benchmark::State& state)
{
    const std::string& cards = generatedCards();
    for (auto _ : state) {
        // A new MemoryInput each round, so every round reads the whole text from its start.
        exchange::MemoryInput input(cards);
        if (importAll(input) != static_cast<std::size_t>(kCards)) {
            state.SkipWithError("not every card was read");
            return;
        }
    }
    // Bytes processed are iterations times the text size, so the report shows read throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cards.size()));
    state.counters["cards"] = kCards;
}
BENCHMARK(BM_ReadAndMapFromMemory)->Unit(benchmark::kMillisecond);

// Imports `path` in a fresh process of this program and returns that
// process's peak resident memory in kilobytes, or -1.
long peakKilobytesOfImporting(const std::string& path)
{
    // The child's standard output is redirected into the pipe's write end, and the parent reads
    // its one printed line from the read end.
    int fds[2];
    if (::pipe(fds) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Runs this same executable again, found through /proc/self/exe, with the --peak-memory-of
    // flag that main handles first. A fresh process makes the peak reflect only that one import.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string flag = "--peak-memory-of";
    char* argv[] = {self.data(), flag.data(), const_cast<char*>(path.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string answer;
    char buffer[64];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An empty answer gives -1. This covers a child that could not open the file and exited with 1
    // without printing.
    return answer.empty() ? -1 : std::stol(answer);
}

void BM_ReadAndMapFromFile(benchmark::State& state)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zvm-bench-" + std::to_string(::getpid()) + ".vcf"))
            .string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << generatedCards();
    }
    // A new FileInput each round, opened on the written file. A true result from open is treated
    // as failure.
    for (auto _ : state) {
        exchange::FileInput input;
        if (input.open(path)) {
            state.SkipWithError("cannot open the generated file");
            break;
        }
        if (importAll(input) != static_cast<std::size_t>(kCards)) {
            state.SkipWithError("not every card was read");
            break;
        }
    }
    // Reading a file holds one card and one block at a time: the whole
    // process stays far below the size of the file.
    state.counters["fileMB"] = static_cast<double>(generatedCards().size()) / (1024 * 1024);
    // Measured once, after the timed loop, in a child process. The child never builds
    // generatedCards(), so the parent's copy of the text in memory does not count toward the peak.
    state.counters["peakMB"] = static_cast<double>(peakKilobytesOfImporting(path)) / 1024;
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadAndMapFromFile)->Unit(benchmark::kMillisecond);

// One card of 30 million short properties, a 210 MB file: numbers, and
// properties of names of their own, by turns. Its peak memory stays that of
// a useful card, not a multiple of the file.
void BM_ReadOneHugeCard(benchmark::State& state)
{
    constexpr std::size_t kProperties = 30'000'000;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zvm-bench-huge-" + std::to_string(::getpid()) + ".vcf"))
            .string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Huge;;;;\r\n";
        std::string block;
        for (std::size_t i = 0; i < kProperties; ++i) {
            block += i % 2 ? "TEL:1\r\n" : "X-A:1\r\n";
            // Written in blocks of just over 1 MiB, so building the file never holds all 210 MB in
            // memory.
            if (block.size() > (1 << 20)) {
                out << block;
                block.clear();
            }
        }
        out << block << "END:VCARD\r\n";
    }
    long peak = 0;
    // Run once (Iterations(1)); the measured time includes starting the child process.
    for (auto _ : state) {
        peak = peakKilobytesOfImporting(path);
        if (peak < 0) {
            state.SkipWithError("the import failed");
        }
    }
    state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024 * 1024);
    state.counters["peakMB"] = static_cast<double>(peak) / 1024;
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadOneHugeCard)->Unit(benchmark::kMillisecond)->Iterations(1);

// The generated cards in a file of their own, made once and removed when the
// program ends.
const std::string& generatedCardFile()
{
    // A function-local static: the file is written on first use, and its destructor removes it
    // when the program exits.
    struct CardFile {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("zvm-bench-cards-" + std::to_string(::getpid()) + ".vcf"))
                               .string();
        CardFile()
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << generatedCards();
        }
        ~CardFile() { std::filesystem::remove(path); }
    };
    static const CardFile file;
    return file.path;
}

// A folder of its own for one import, holding a book of `contacts`
// generated contacts (none: no book yet), removed afterwards.
class BookFolder {
public:
    explicit BookFolder(int contacts)
    {
        // mkdtemp creates a uniquely named folder and rewrites the XXXXXX in place, which is why
        // the mutable pattern.data() is passed.
        std::string pattern = (std::filesystem::temp_directory_path() / "zvm-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            m_path = pattern;
        }
        // With 0 contacts the folder stays empty, so opening the book meets no existing file.
        if (contacts > 0) {
            bench::writeGeneratedBook(book(), contacts);
        }
    }
    ~BookFolder() { std::filesystem::remove_all(m_path); }
    std::string book() const { return m_path + "/ZVM97.NAM"; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// 100,000 cards from a file into a book, the way the window and the command
// line import them: one batch, one sync, the index merged once.
void BM_ImportIntoBook(benchmark::State& state)
{
    // 0 imports into a new book; 100000 imports into a book already holding 100,000 generated
    // contacts.
    const int existing = static_cast<int>(state.range(0));
    const std::string& cards = generatedCardFile();
    std::size_t imported = 0;
    for (auto _ : state) {
        // Creating the folder, generating the existing book and setting up the view and book are
        // left out of the timing. Only opening, reading and importing are measured.
        state.PauseTiming();
        auto folder = std::make_unique<BookFolder>(existing);
        std::ostringstream told;
        // The console view writes every message into `told`. Any message at all (view.told() > 0)
        // is treated as a failure, and its text becomes the error.
        zvmexchange::ConsoleView view(told);
        book::ContactBook book(view);
        state.ResumeTiming();

        book.OpenFile(folder->book());
        exchange::FileInput input;
        if (input.open(cards)) {
            state.SkipWithError("cannot open the generated file");
            break;
        }
        exchange::VCardImporter importer(input, {exchange::DateOrder::DayMonth});
        const exchange::BookImportResult result = exchange::importIntoBook(book, importer);
        imported = result.summary.imported;

        state.PauseTiming();
        if (imported != static_cast<std::size_t>(kCards) || view.told() > 0) {
            state.SkipWithError(("not every card was stored: " + told.str()).c_str());
        }
        // Closing the book and removing the folder are untimed. Resetting the unique_ptr removes
        // the folder before the next round makes a new one.
        book.CloseAll();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["cards"] = static_cast<double>(imported);
    state.counters["inBookBefore"] = existing;
}
BENCHMARK(BM_ImportIntoBook)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same through the program a script runs: start, import, exit.
void BM_ImportWithTheCommandLine(benchmark::State& state)
{
    const std::string& cards = generatedCardFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<BookFolder>(0);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addchdir_np(&actions, folder->path().c_str());
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // ZVMEXCHANGE is a macro holding the path of the command-line program.
        std::string program = ZVMEXCHANGE;
        std::string option = "--import";
        std::string file = cards;
        // posix_spawn takes mutable char pointers, so the arguments live in local strings that
        // outlast the spawn.
        char* argv[] = {program.data(), option.data(), file.data(), nullptr};
        state.ResumeTiming();

        pid_t child = 0;
        const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
        int status = 0;
        if (spawned == 0) {
            ::waitpid(child, &status, 0);
        }

        state.PauseTiming();
        ::posix_spawn_file_actions_destroy(&actions);
        // A round counts as a success only if the spawn worked and the child exited normally with
        // status 0.
        if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the import failed");
        }
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["cards"] = kCards;
}
BENCHMARK(BM_ImportWithTheCommandLine)->Unit(benchmark::kMillisecond)->Iterations(3);

// One contact repeated with a numbered surname. The organisation holds a comma and a semicolon,
// both characters with meaning in vCard and CSV. The comment holds a CR LF and a long second line.
std::vector<book::ContactRecord> generatedContacts()
{
    std::vector<book::ContactRecord> contacts;
    contacts.reserve(kCards);
    for (int i = 0; i < kCards; ++i) {
        book::ContactRecord r;
        r[book::Field::LastName] = "Lef\xE8vre" + std::to_string(i);
        r[book::Field::FirstName] = "\xC9lodie";
        r[book::Field::Organisation] = "Caf\xE9, Bar; Co";
        r[book::Field::Address1] = "12 rue de l'\xC9glise";
        r[book::Field::City] = "Montr\xE9"
                               "al";
        r[book::Field::Phone1] = "01 23 45 67 89";
        r[book::Field::Cell] = "06 12 34 56 78";
        r[book::Field::Email] = "elodie@example.fr";
        r[book::Field::Comment] = "Rencontr\xE9"
                                  "e au caf\xE9\r\nDeuxi\xE8me ligne, assez longue pour \xEAtre pli\xE9"
                                  "e";
        r[book::Field::Birth] = "24-06-61";
        r[book::Field::Filter] = "Amis";
        contacts.push_back(r);
    }
    return contacts;
}

void BM_Write(benchmark::State& state)
{
    // Static, so the contacts are built once and shared by both format arguments.
    static const std::vector<book::ContactRecord> contacts = generatedContacts();
    // The benchmark argument carries the ExportFormat value registered below.
    const auto format = static_cast<exchange::ExportFormat>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new output each round. Its final size is kept for the throughput figure.
        book::StringOutput out;
        auto writer = exchange::makeContactWriter(
            format, out, {exchange::VCardVersion::V4, exchange::DateOrder::DayMonth, 2024});
        writer->begin();
        for (const book::ContactRecord& contact : contacts) {
            writer->write(exchange::ContactTexts::of(contact));
        }
        bytes = out.text().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(format == exchange::ExportFormat::VCard ? "vCard 4.0" : "CSV");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Write)
    ->Arg(static_cast<int>(exchange::ExportFormat::VCard))
    ->Arg(static_cast<int>(exchange::ExportFormat::Csv))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The child mode started by peakKilobytesOfImporting. It is checked before
    // benchmark::Initialize so the flag is never seen as a benchmark option. It prints the peak in
    // kilobytes as one line.
    if (argc == 3 && std::string(argv[1]) == "--peak-memory-of") {
        exchange::FileInput input;
        if (input.open(argv[2])) {
            return 1;
        }
        // The card count is not used here; only the memory the import reaches matters.
        importAll(input);
        std::printf("%ld\n", bench::peakResidentKilobytes());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
