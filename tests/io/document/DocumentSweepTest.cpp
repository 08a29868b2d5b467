// Prefixes and single-byte corruptions of the document fixtures, of a document holding every
// object kind and of PNG images carrying it: every read ends with success or one of the readers'
// messages. A small sample runs by default; QUORVIN_FULL_SWEEP=1 runs
// every prefix and a few thousand corruptions (meant for the sanitizer build).
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "DocumentTestSupport.h"
#include "io/document/DocumentReaders.h"
#include "scene/JsonEncoding.h"
#include "io/import/PngTestBytes.h"

namespace {

const std::set<std::string>& knownMessages()
{
    static const std::set<std::string> messages = {
        "Syntax error while parsing the Quorvin file. The JSON format appears to be invalid.",
        "Syntax error while parsing the Quorvin file. The UBJSON format appears to be invalid.",
        kDocumentRootError,
        kDocumentListError,
        kPngFormatError,
        kPngNoDocumentError,
    };
    return messages;
}

// `silentFailure`: the PNG reader fails without a message of its own when the embedded
// document does not read.
void expectClean(FormatReader& reader, const std::string& bytes, bool silentFailure = false)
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
    } else if (!(silentFailure && reader.errors().empty())) {
        ASSERT_EQ(reader.errors().size(), 1u);
        const std::string& error = reader.errors()[0];
        const bool structureError = error.starts_with("Structure ") && error.find(" of the Quorvin file is damaged: ") != std::string::npos;
        EXPECT_TRUE(knownMessages().count(error) == 1 || structureError) << error;
    }
}

void sweep(FormatReader& reader, const std::string& bytes, bool silentFailure = false)
{
    const bool full = std::getenv("QUORVIN_FULL_SWEEP") != nullptr;
    const std::size_t prefixStep = full ? 1 : 97;
    for (std::size_t n = 0; n < bytes.size(); n += prefixStep)
        expectClean(reader, bytes.substr(0, n), silentFailure);
    std::mt19937 random(12345);
    const int corruptions = full ? 3000 : 60;
    for (int i = 0; i < corruptions; ++i) {
        std::string damaged = bytes;
        damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
        expectClean(reader, damaged, silentFailure);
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

namespace {

// One structure with an object of every kind, written by the program itself.
nlohmann::json everyKindDocument()
{
    const nlohmann::json object = nlohmann::json::parse(R"({
        "unitCell": {"dimensions": [4, 4, 4], "angles": [90, 90, 90], "spaceGroupID": 1},
        "atoms": [{"type": 8, "xyz": [0, 0, 0]}, {"type": 26, "xyz": [2, 0, 0]}],
        "axes": [{"xyz": [0.8, 0.2], "type": 1, "length": 3}],
        "boxes": [{"origin": [0.5, 0, 0], "lengths": [1, 2, 1], "width": 0.1, "color": [255, 0, 0, 255]}],
        "labels": [{"xyz": [1, 1, 1], "text": "Fe1", "style": 1, "rotation": 30, "shift": [0, 0, 0.5]}],
        "lines": [{"points": [[0, 0, 0], [2, 0, 0]], "width": 0.05, "fragments": 5}],
        "polyhedra": [{"vertices": [[1, 0, 0], [0, 1, 0], [0, 0, 1], [-1, -1, -1]], "xyz": [0, 0, 0], "atom": 1,
                       "lineWidth": 0.02, "lineColor": [0, 0, 0, 255]}],
        "surfaces": [{"size": [2, 2, 3], "data": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11], "isoValue": 4,
                      "repeat": [0, 2, 0, 1, 0, 1], "positiveColor": [0, 255, 0], "negativeColor": [0, 0, 255]}],
        "vectors": [{"directon": [0, 0, 1], "xyz": [2, 0, 0], "atom": 1, "style": 2, "width": 0.1}]})");
    StructureList list;
    TestStructure structure = loadObject(list, object);
    EXPECT_NE(structure, nullptr);
    nlohmann::json document = nlohmann::json::object();
    document["structures"] = nlohmann::json::array({structure != nullptr ? writeObject(*structure) : object});
    return document;
}

}  // namespace

TEST(DocumentSweep, EveryObjectKindPrefixesAndCorruptions)
{
    const nlohmann::json document = everyKindDocument();
    for (const char* key : {"axes", "boxes", "labels", "lines", "polyhedra", "surfaces", "vectors"})
        ASSERT_TRUE(document["structures"][0].contains(key)) << key;
    QvnReader qvn;
    sweep(qvn, encodeQvn(document));
    JqvnReader jqvn;
    sweep(jqvn, encodeJqvn(document));
}

TEST(DocumentSweep, PngWithDocumentPrefixesAndCorruptions)
{
    PngReader png;
    sweep(png, pngWithDocument(encodeQvn(everyKindDocument())), true);
    // Damage inside the document chunk with a recomputed CRC reaches the document reader itself.
    const std::string qvn = encodeQvn(everyKindDocument());
    std::mt19937 random(777);
    const int count = std::getenv("QUORVIN_FULL_SWEEP") != nullptr ? 2000 : 40;
    for (int i = 0; i < count; ++i) {
        std::string damaged = qvn;
        damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
        expectClean(png, pngWithDocument(damaged), true);
        expectClean(png, pngWithDocument(qvn.substr(0, random() % qvn.size())), true);
    }
}
