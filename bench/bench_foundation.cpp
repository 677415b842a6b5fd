/*
 * Times filling two placeholders in a message of typical length; the format and values are built
 * once, so only the substitution is measured.
 */
#include "base/JsonCodec.h"
#include "base/Text.h"

#include <benchmark/benchmark.h>

using namespace veltrano;

static void FillPlaceholders(benchmark::State& state)
{
    const QString format = QStringLiteral("Couldn't save the ride file: %1 (%2)");
    const QStringList values{QStringLiteral("No space left on device"), QStringLiteral("42")};
    for (auto _ : state)
        benchmark::DoNotOptimize(fillPlaceholders(format, values));
}
BENCHMARK(FillPlaceholders);
