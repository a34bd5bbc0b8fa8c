// The converter over old data files of 10,000 and 100,000 records, each
// time into a new contact file: the records are written without a sync each
// and forced to the disk once at the end.
//
// Target: linear (100,000 at most 12 times 10,000), and 100,000 records under
// 1 s plus the one final sync.
#include "bench/BookGenerator.h"
#include "book/OldRecord.h"
#include "convert/Converter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An old data file holding the generated book's contacts, old layout.
std::string oldFileBytes(int records)
{
    const bench::GeneratedBook book = bench::generateBook(records);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(records) * book::kOldRecordSize);
    for (std::size_t i = 1; i < book.records.size(); ++i) {
        std::string record(book::kOldRecordSize, '\0');
        for (const book::OldFieldLayout& field : book::kOldLayout) {
            const std::string& text = book.records[i][field.becomes];
            const std::size_t length = std::min<std::size_t>(text.size(), field.capacity);
            record[field.offset] = static_cast<char>(length);
            record.replace(field.offset + 1, length, text.substr(0, length));
        }
        bytes += record;
    }
    return bytes;
}

void BM_Convert(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / ("zvm-convert-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    {
        std::ofstream out("ZVM97.DAT", std::ios::binary | std::ios::trunc);
        const std::string bytes = oldFileBytes(static_cast<int>(state.range(0)));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove("ZVM97.NAM");
        state.ResumeTiming();
        const convert::ConversionResult result = convert::ConvertDatToNam();
        if (result.outcome != convert::ConversionResult::Outcome::Done) {
            state.SkipWithError(result.message().c_str());
            break;
        }
    }
    fs::current_path(previous);
    fs::remove_all(folder);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Convert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
