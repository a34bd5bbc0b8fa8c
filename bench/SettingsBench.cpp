// The start's reading of the settings, as the main window does it (the key
// made or opened, then each of the seven settings looked for and read), from
// a settings file of 1 and 10 MB in two shapes: one value continued over
// line after line, and a large export of other programs' keys.
//
// Target: 10 MB read under 1 s, the file parsed once. (A value continued
// over 1 MB once took 7.6 s of processor time, parsed sixteen times over in
// quadratic time; 10 MB of keys took 2.2 s.)
#include "settings/ProgramKey.h"
#include "settings/Registry.h"
#include "settings/RegistryComponent.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMegabyte = 1 << 20;
const char* const kProgramKey =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zembrin Softwares\\Zembrin Velmarindo 97\\v1.0]";

// The program's own key with its seven settings, at the end of the file.
std::string programSection()
{
    return std::string(kProgramKey) +
           "\r\n\"ScreenPos\"=dword:00000001\r\n\"Language\"=dword:00000001\r\n"
           "\"ScreenPosX\"=dword:00000028\r\n\"ScreenPosY\"=dword:0000001e\r\n"
           "\"DefCity\"=\"Lyon\"\r\n\"DefState\"=\"Rh\xf4ne\"\r\n\"DefCountry\"=\"France\"\r\n\r\n";
}

// One binary value of about `bytes`, continued over lines of 25 bytes each.
std::string continuedValue(std::size_t bytes)
{
    std::string out = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"Blob\"=hex:41";
    const std::string line =
        ",\\\r\n  41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41,41";
    while (out.size() < bytes) {
        out += line;
    }
    out += "\r\n\r\n";
    return out + programSection();
}

// Keys of other programs, each with a few short values, about `bytes` in all.
std::string manyKeys(std::size_t bytes)
{
    std::string out = "REGEDIT4\r\n\r\n";
    for (int key = 0; out.size() < bytes; ++key) {
        out += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor " + std::to_string(key % 97) + "\\Product " +
               std::to_string(key) + "]\r\n";
        for (int value = 0; value < 8; ++value) {
            out += "\"Setting " + std::to_string(value) + "\"=\"some text of a setting\"\r\n";
        }
        out += "\"Count\"=dword:0000002a\r\n\r\n";
    }
    return out + programSection();
}

// What the main window does at start with the settings file.
void readAtStart(benchmark::State& state, const std::string& file)
{
    settings::DefaultUserRegistryComponent component(nullptr, std::make_unique<settings::Registry>(file));
    settings::useProgramKey(component);
    component.setActive(true);
    int found = 0;
    for (const char* name : {"ScreenPos", "Language", "ScreenPosX", "ScreenPosY"}) {
        if (component.ValueExists(QLatin1String(name))) {
            found += component.ReadInteger(QLatin1String(name)) != 0;
        }
    }
    for (const char* name : {"DefCity", "DefState", "DefCountry"}) {
        if (component.ValueExists(QLatin1String(name))) {
            found += !component.ReadString(QLatin1String(name)).isEmpty();
        }
    }
    component.setActive(false);
    if (found != 7) {
        state.SkipWithError("the settings were not all read");
    }
}

void runOn(benchmark::State& state, const std::string& bytes)
{
    const fs::path folder = fs::temp_directory_path() / ("zvm-settings-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string file = (folder / "registry.reg").string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    for (auto _ : state) {
        readAtStart(state, file);
    }
    fs::remove_all(folder);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_StartReadsContinuedValue(benchmark::State& state)
{
    runOn(state, continuedValue(static_cast<std::size_t>(state.range(0)) * kMegabyte));
}
BENCHMARK(BM_StartReadsContinuedValue)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartReadsManyKeys(benchmark::State& state)
{
    runOn(state, manyKeys(static_cast<std::size_t>(state.range(0)) * kMegabyte));
}
BENCHMARK(BM_StartReadsManyKeys)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
