// Reading a 100,000-atom XYZ file and a 200×200×200 CHGCAR grid with their readers alone (the
// post-import steps are not part of it). The files are generated in memory.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <random>
#include <sstream>

#include "io/import/TextParsing.h"
#include "io/import/VaspReader.h"
#include "io/import/XyzReader.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

namespace {

const std::string& xyzText()
{
    static const std::string text = [] {
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> c(-50.0, 50.0);
        static const char* const kElements[] = {"C", "H", "O", "N"};
        std::string out = "100000\nbenchmark frame\n";
        for (int i = 0; i < 100000; ++i)
            out += fmt::format("{:s} {:14.8f} {:14.8f} {:14.8f}\n", kElements[i % 4], c(rng), c(rng), c(rng));
        return out;
    }();
    return text;
}

const std::string& chgcarText()
{
    static const std::string text = [] {
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> v(0.0, 500.0);
        std::string out = "Si8\n1.0\n10.86 0 0\n0 10.86 0\n0 0 10.86\nSi\n8\nDirect\n";
        for (int i = 0; i < 8; ++i)
            out += fmt::format("{:.4f} {:.4f} {:.4f}\n", (i & 1) * 0.5, ((i >> 1) & 1) * 0.5, ((i >> 2) & 1) * 0.5);
        out += "\n  200  200  200\n";
        const int n = 200 * 200 * 200;
        out.reserve(out.size() + static_cast<std::size_t>(n) * 19);
        // VASP writes five values per line in E format.
        for (int i = 0; i < n; ++i)
            out += fmt::format(" {:.11E}{:s}", v(rng), i % 5 == 4 ? "\n" : "");
        return out;
    }();
    return text;
}

template <class Reader>
void readOnce(benchmark::State& state, const std::string& text, const char* path)
{
    for (auto _ : state) {
        StructureList list;
        Reader reader;
        std::istringstream in(text);
        ImportResult result = reader.read(in, list, path, {});
        benchmark::DoNotOptimize(result.present());
        if (!result.present())
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ReadXyz100k(benchmark::State& state)
{
    readOnce<XyzReader>(state, xyzText(), "bench.xyz");
}

// The text work of the XYZ reader alone (lines, fields, numbers, element symbols) over the same
// file, without building atoms: the parsing throughput, apart from the structure model's cost.
void BM_ScanXyz100k(benchmark::State& state)
{
    const std::string& text = xyzText();
    for (auto _ : state) {
        std::string_view cursor = text;
        (void)nextTrimmedLine(cursor);
        (void)nextTrimmedLine(cursor);
        double sum = 0.0;
        std::string_view line;
        while (nextRawLine(cursor, line) && !line.empty()) {
            const LineFields f = splitFields(line);
            double p[3] = {};
            if (f.count < 4 || !parseNumber(f.fields[1], p[0]) || !parseNumber(f.fields[2], p[1])
                || !parseNumber(f.fields[3], p[2]))
                break;
            sum += p[0] + p[1] + p[2] + elementFromSymbol(f.fields[0]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ReadChgcar200(benchmark::State& state)
{
    readOnce<VaspReader>(state, chgcarText(), "CHGCAR");
}

}  // namespace

BENCHMARK(BM_ReadXyz100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanXyz100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadChgcar200)->Unit(benchmark::kMillisecond)->Iterations(3);
