// A test fixture's bytes for the benchmarks that read real files (tests/data/).
#pragma once

#include <fstream>    // std::ifstream
#include <iterator>   // std::istreambuf_iterator
#include <string>     // the bytes

inline std::string readTestDataFile(const std::string& relative)
{
    std::ifstream in(std::string(QUORVIN_TEST_DATA_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
