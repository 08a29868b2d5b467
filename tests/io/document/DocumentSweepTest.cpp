// Prefixes and single-byte corruptions of the document fixtures: every read ends with success
// or one of the readers' messages. A small sample runs by default; QUORVIN_FULL_SWEEP=1 runs
// every prefix and a few thousand corruptions (meant for the sanitizer build).
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "DocumentTestSupport.h"
#include "io/document/DocumentReaders.h"
#include "io/document/JsonEncoding.h"

namespace {

const std::set<std::string>& knownMessages()
{
    static const std::set<std::string> messages = {
        "Syntax error while parsing the Quorvin file. The JSON format appears to be invalid.",
        "Syntax error while parsing the Quorvin file. The UBJSON format appears to be invalid.",
        kDocumentFormatError,
    };
    return messages;
}

void expectClean(DocumentReader& reader, const std::string& bytes)
{
    StructureList list;
    std::istringstream in(bytes);
    ImportResult result = reader.read(in, list, "sweep", {});
    if (result.present()) {
        EXPECT_TRUE(reader.errors().empty());
        // Writing back what was read must not end the program either.
        for (auto& structure : result.structures()) {
            refreshLists(*structure);
            (void)dumpJson(writeObject(*structure));
        }
    } else {
        ASSERT_EQ(reader.errors().size(), 1u);
        EXPECT_EQ(knownMessages().count(reader.errors()[0]), 1u) << reader.errors()[0];
    }
}

void sweep(DocumentReader& reader, const std::string& bytes)
{
    const bool full = std::getenv("QUORVIN_FULL_SWEEP") != nullptr;
    const std::size_t prefixStep = full ? 1 : 97;
    for (std::size_t n = 0; n < bytes.size(); n += prefixStep)
        expectClean(reader, bytes.substr(0, n));
    std::mt19937 random(12345);
    const int corruptions = full ? 3000 : 60;
    for (int i = 0; i < corruptions; ++i) {
        std::string damaged = bytes;
        damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
        expectClean(reader, damaged);
    }
}

}  // namespace

TEST(DocumentSweep, QvnPrefixesAndCorruptions)
{
    QvnReader reader;
    sweep(reader, readTestFile("nacl-fragment.qvn"));
}

TEST(DocumentSweep, JqvnPrefixesAndCorruptions)
{
    JqvnReader reader;
    sweep(reader, readTestFile("nacl-fragment.jqvn"));
}
