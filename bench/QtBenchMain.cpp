#include "widgets/Application.h"

#include <benchmark/benchmark.h>

// The main of a benchmark that shows windows or prints: the application object
// lives while the benchmarks run.
int main(int argc, char** argv)
{
    widgets::Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
