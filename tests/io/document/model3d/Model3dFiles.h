// Reading written 3D models back: a GLB split into its JSON document and binary chunk (the
// container rules checked on the way), the arrays of its accessors, and the prims of a USDA
// text with their attributes.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace model3dtest {

inline std::uint32_t glbWord(const std::vector<char>& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);   // little-endian host
    return value;
}

struct Glb {
    nlohmann::json document;
    std::vector<char> bin;
};

// Checks the container rules and splits the file; fails the test on a broken container.
inline Glb parseGlb(const std::vector<char>& bytes)
{
    Glb glb;
    EXPECT_GE(bytes.size(), 28u);
    if (bytes.size() < 28)
        return glb;
    EXPECT_EQ(glbWord(bytes, 0), 0x46546C67u);
    EXPECT_EQ(glbWord(bytes, 4), 2u);
    EXPECT_EQ(glbWord(bytes, 8), bytes.size());
    const std::uint32_t jsonLength = glbWord(bytes, 12);
    EXPECT_EQ(glbWord(bytes, 16), 0x4E4F534Au);
    EXPECT_EQ(jsonLength % 4, 0u);
    const std::size_t binHeader = 20 + jsonLength;
    EXPECT_LE(binHeader + 8, bytes.size());
    if (binHeader + 8 > bytes.size())
        return glb;
    const std::uint32_t binLength = glbWord(bytes, binHeader);
    EXPECT_EQ(glbWord(bytes, binHeader + 4), 0x004E4942u);
    EXPECT_EQ(binLength % 4, 0u);
    EXPECT_EQ(binHeader + 8 + binLength, bytes.size());
    const std::string text(bytes.data() + 20, jsonLength);
    EXPECT_EQ(text.find_first_not_of(' ', text.find_last_of('}') + 1), std::string::npos);   // space padding
    glb.document = nlohmann::json::parse(text, nullptr, false);
    EXPECT_FALSE(glb.document.is_discarded());
    glb.bin.assign(bytes.begin() + static_cast<std::ptrdiff_t>(binHeader + 8), bytes.end());
    return glb;
}

// The values of an accessor of floats (VEC3) or of unsigned indices (16 or 32 bits), read from
// its buffer view.
inline std::vector<float> glbFloats(const Glb& glb, int accessor)
{
    const nlohmann::json& a = glb.document["accessors"][accessor];
    const nlohmann::json& view = glb.document["bufferViews"][a["bufferView"].get<int>()];
    EXPECT_EQ(a["componentType"], 5126);
    std::vector<float> values(a["count"].get<std::size_t>() * 3);
    std::memcpy(values.data(), glb.bin.data() + view["byteOffset"].get<std::size_t>(), values.size() * sizeof(float));
    return values;
}

inline std::vector<std::uint32_t> glbIndices(const Glb& glb, int accessor)
{
    const nlohmann::json& a = glb.document["accessors"][accessor];
    const nlohmann::json& view = glb.document["bufferViews"][a["bufferView"].get<int>()];
    const std::size_t count = a["count"].get<std::size_t>();
    const char* from = glb.bin.data() + view["byteOffset"].get<std::size_t>();
    std::vector<std::uint32_t> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (a["componentType"] == 5125) {
            std::memcpy(&values[i], from + 4 * i, 4);
        } else {
            std::uint16_t narrow = 0;
            std::memcpy(&narrow, from + 2 * i, 2);
            values[i] = narrow;
        }
    }
    return values;
}

// A USDA prim: its type ("Sphere", "Mesh", …), its name and the text between its braces.
struct UsdPrim {
    std::string type;
    std::string name;
    std::string body;
};

// The prims under the root Xform, in file order (the writer nests no deeper).
inline std::vector<UsdPrim> usdPrims(const std::string& text)
{
    std::vector<UsdPrim> prims;
    std::size_t at = text.find("def Xform ");
    if (at == std::string::npos)
        return prims;
    while ((at = text.find("\n    def ", at)) != std::string::npos) {
        UsdPrim prim;
        const std::size_t typeStart = at + 9;
        const std::size_t typeEnd = text.find(' ', typeStart);
        prim.type = text.substr(typeStart, typeEnd - typeStart);
        const std::size_t nameStart = text.find('"', typeEnd) + 1;
        prim.name = text.substr(nameStart, text.find('"', nameStart) - nameStart);
        const std::size_t open = text.find("\n    {", nameStart);
        const std::size_t close = text.find("\n    }", open);
        prim.body = text.substr(open + 6, close - open - 6);
        prims.push_back(prim);
        at = close;
    }
    return prims;
}

// The numbers of an array attribute of a prim ("point3f[] points", "int[] faceVertexIndices"):
// every number between its brackets, in order.
inline std::vector<double> usdNumbers(const UsdPrim& prim, const std::string& declaration)
{
    std::vector<double> numbers;
    const std::size_t start = prim.body.find(declaration + " = [");
    if (start == std::string::npos)
        return numbers;
    const std::size_t open = prim.body.find('[', start + declaration.size());
    const std::size_t close = prim.body.find(']', open);
    const std::string list = prim.body.substr(open + 1, close - open - 1);
    const char* p = list.c_str();
    while (*p != '\0') {
        if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '.') {
            char* end = nullptr;
            numbers.push_back(std::strtod(p, &end));
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

} // namespace model3dtest
