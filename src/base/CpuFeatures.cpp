/*
 * Decides at run time whether the processor and the system can execute the instruction sets the
 * program needs. The CPUID and XGETBV words are collected into a struct first and then judged by a
 * function that reads nothing but that struct, so any processor can be imitated by filling one in.
 * The first gap found is shown as a fatal error and the caller gets false.
 */
#include "base/CpuFeatures.h"

#include "base/FatalError.h"  // showFatalError

#include <fmt/format.h>

#include <cpuid.h>  // __get_cpuid, __get_cpuid_count

#include <initializer_list>

namespace {

bool allBits(std::uint32_t word, std::initializer_list<int> bits)
{
    for (int bit : bits)
        if (!(word & (1u << bit)))
            return false;
    return true;
}

} // namespace

CpuidWords readCpuidWords()
{
    // All words start at 0, so a leaf that cannot be read later counts as features missing.
    CpuidWords words;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    words.highestLeaf = __get_cpuid_max(0, nullptr);
    if (words.highestLeaf >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx))
        words.leaf1Ecx = ecx;
    if (words.highestLeaf >= 7 && __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        words.leaf7Ebx = ebx;
    if (words.leaf1Ecx & (1u << 27)) {
        // XGETBV is only defined when the system has set OSXSAVE.
        unsigned lo = 0, hi = 0;
        __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        words.xcr0 = (static_cast<std::uint64_t>(hi) << 32) | lo;
    }
    return words;
}

std::string_view firstMissingCpuFeature(const CpuidWords& w)
{
    const bool any = w.highestLeaf != 0;
    if (!any || !allBits(w.leaf1Ecx, {0, 19, 20}))
        return "SSE 4.2";
    if (!allBits(w.leaf1Ecx, {12}))
        return "FMA";
    // Without the XMM and YMM state enabled (XCR0 bits 1 and 2) AVX code faults.
    const bool avx = allBits(w.leaf1Ecx, {26, 27, 28}) && (w.xcr0 & 6u) == 6u;
    // XCR0 of 7 passes (7 & 6 is 6); 3 lacks the YMM bit, gives 2 and fails.
    if (!avx)
        return "AVX";
    if (w.highestLeaf < 7 || !allBits(w.leaf7Ebx, {5}))
        return "AVX2";
    return {};
}

bool checkCpuFeatures()
{
    const std::string_view missing = firstMissingCpuFeature(readCpuidWords());
    if (missing.empty())
        return true;
    showFatalError(fmt::format(
        "The CPU does not support the {:s} instruction sets. The application will be terminated now.", missing));
    return false;
}
