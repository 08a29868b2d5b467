// The processor check: the program is built for SSE 4.2 (with SSE3 and SSE4.1), FMA,
// AVX (with XSAVE and OSXSAVE, and the YMM state enabled by the system) and AVX2.
#pragma once

#include <cstdint>
#include <string_view>

// The CPUID and XGETBV words the check reads.
struct CpuidWords
{
    std::uint32_t highestLeaf = 0;  // leaf 0 EAX
    std::uint32_t leaf1Ecx = 0;
    std::uint32_t leaf7Ebx = 0;     // leaf 7 subleaf 0, read only when highestLeaf >= 7
    std::uint64_t xcr0 = 0;         // XGETBV(0), read only when OSXSAVE is set
};

CpuidWords readCpuidWords();

// The name of the first missing feature ("SSE 4.2", "FMA", "AVX", "AVX2"), or empty.
std::string_view firstMissingCpuFeature(const CpuidWords& words);

// True when every feature is present; otherwise shows "The CPU does not support the …
// instruction sets. The application will be terminated now." and answers false.
bool checkCpuFeatures();
