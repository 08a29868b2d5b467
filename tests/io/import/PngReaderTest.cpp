// The PNG reader: the chunk walk with its CRC checks, which document chunk is read, and the two
// messages.
#include "io/import/PngReader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PngTestBytes.h"
#include "ReaderTestSupport.h"
#include "io/document/DocumentReaders.h"
#include "io/import/driver/FileImporter.h"

using nlohmann::json;

namespace {

// A document of one structure with `atoms` carbon atoms.
std::string qvnWithAtoms(int atoms)
{
    json list = json::array();
    for (int i = 0; i < atoms; ++i)
        list.push_back({{"type", 6}, {"xyz", {1.5 * i, 0.0, 0.0}}});
    return encodeQvn(json{{"structures", json::array({json{{"atoms", list}}})}});
}

std::size_t atomsOf(Structure& structure)
{
    structure.entityLists.raiseResortLevel(ResortLevel::ResortPools);
    structure.entityLists.sortPools();
    return structure.entityLists.copyOf(&EntityLists::allAtoms).size();
}

}  // namespace

TEST(PngReader, EmbeddedDocumentOpensAsQvn)
{
    ReaderRun<PngReader> run(pngWithDocument(qvnWithAtoms(2)));
    ASSERT_TRUE(run.ok()) << run.firstError();
    ASSERT_EQ(run.count(), 1u);
    EXPECT_EQ(atomsOf(run.at()), 2u);
    EXPECT_TRUE(run.reader.errors().empty());
    // The document reader's flags, as for a ".qvn" file: the view and the axes are the file's.
    EXPECT_EQ(run.reader.flags()[22], 1);
    EXPECT_EQ(run.reader.flags()[24], 1);
    EXPECT_TRUE(run.reader.warnings().empty());

    // And its warnings: a radius beyond what can be shown is said so for the image as well.
    const json atom = {{"type", 6}, {"xyz", {0.0, 0.0, 0.0}}, {"radius", 1e30}};
    ReaderRun<PngReader> bounded(
        pngWithDocument(encodeQvn(json{{"structures", json::array({json{{"atoms", json::array({atom})}}})}})));
    ASSERT_TRUE(bounded.ok()) << bounded.firstError();
    EXPECT_EQ(bounded.reader.warnings(), std::vector<std::string>{documentStructureWarning(0, "atoms")});
}

TEST(PngReader, WhichDocumentChunkIsRead)
{
    const std::string one = qvnWithAtoms(1), three = qvnWithAtoms(3);
    // Two chunks: the second; one before IHDR is accepted.
    ReaderRun<PngReader> two(PngTestBytes().header().chunk("bqVn", one).pixels().chunk("bqVn", three).end().bytes());
    ASSERT_TRUE(two.ok());
    EXPECT_EQ(atomsOf(two.at()), 3u);
    ReaderRun<PngReader> first(PngTestBytes().chunk("bqVn", one).header().pixels().end().bytes());
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(atomsOf(first.at()), 1u);
    // Chunks after IEND are never walked.
    ReaderRun<PngReader> late(PngTestBytes().header().pixels().end().chunk("bqVn", one).bytes());
    EXPECT_FALSE(late.ok());
    EXPECT_EQ(late.firstError(), kPngNoDocumentError);
}

TEST(PngReader, DamagedFilesAndDocuments)
{
    const std::string good = pngWithDocument(qvnWithAtoms(1));
    // The offset of the first IDAT data byte: signature, IHDR (12 + 13), IDAT length and type.
    const std::size_t idatData = 8 + 25 + 8;
    std::string flipped = good;
    flipped[idatData + 2] = static_cast<char>(flipped[idatData + 2] ^ 0x10);
    std::string longLength = PngTestBytes().header().bytes();
    longLength += std::string("\x7f\xff\xff\xf0IDAT", 8);  // data promised far beyond the end

    struct Case
    {
        std::string name, bytes, message;
    };
    const Case cases[] = {
        {"plain image", PngTestBytes().header().pixels().end().bytes(), kPngNoDocumentError},
        {"flipped bit in IDAT", flipped, kPngFormatError},
        {"cut after the signature", good.substr(0, 8), kPngFormatError},
        {"cut inside a chunk", good.substr(0, good.size() - 6), kPngFormatError},
        {"no IEND", PngTestBytes().header().pixels().chunk("bqVn", "x").bytes(), kPngFormatError},
        {"text file", "This is no image.\n", kPngFormatError},
        {"empty file", "", kPngFormatError},
        {"length past the end", longLength, kPngFormatError},
        {"IEND before IDAT", PngTestBytes().header().chunk("bqVn", qvnWithAtoms(1)).end().pixels().bytes(),
            kPngFormatError},
    };
    for (const Case& c : cases) {
        ReaderRun<PngReader> run(c.bytes);
        EXPECT_FALSE(run.ok()) << c.name;
        ASSERT_EQ(run.reader.errors().size(), 1u) << c.name;
        EXPECT_EQ(run.firstError(), c.message) << c.name;
    }

    // A document chunk the document reader cannot read fails without a message of this reader.
    for (const std::string& inner : {std::string(), std::string("not ubjson"), encodeQvn(json::array())}) {
        ReaderRun<PngReader> run(pngWithDocument(inner));
        EXPECT_FALSE(run.ok());
        EXPECT_TRUE(run.reader.errors().empty());
    }
}

TEST(PngReader, WithoutARegisteredDocumentReaderTheDocumentIsNotRead)
{
    const DocumentReaderMakers registered = documentReaderMakers();
    setDocumentReaderMakers({});
    ReaderRun<PngReader> run(pngWithDocument(qvnWithAtoms(1)));
    setDocumentReaderMakers(registered);
    EXPECT_FALSE(run.ok());
    EXPECT_EQ(run.firstError(), kPngNoDocumentReaderError);
}

TEST(PngReader, CrcOfKnownBytes)
{
    // The CRC of an empty IEND chunk, as every PNG file ends with it.
    EXPECT_EQ(pngCrc32("IEND"), 0xAE426082u);
    EXPECT_EQ(pngCrc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(pngCrc32("6789", pngCrc32("12345")), 0xCBF43926u);
}

// The writer's half: a document put into an image is what the reader opens, and an image that
// does not end with IEND (or is no PNG) takes none.
TEST(PngReader, AnImageWithItsDocumentPutInOpensAsThatDocument)
{
    const std::string image = PngTestBytes().header().pixels().end().bytes();
    const std::string carried = withEmbeddedDocument(image, qvnWithAtoms(3));
    ASSERT_FALSE(carried.empty());
    EXPECT_EQ(carried.substr(carried.size() - 12), image.substr(image.size() - 12)) << "IEND stays last";
    ReaderRun<PngReader> run(carried);
    ASSERT_TRUE(run.ok()) << run.firstError();
    EXPECT_EQ(atomsOf(run.at()), 3u);

    for (const std::string& refused : {std::string(), image.substr(0, image.size() - 1),
                                       PngTestBytes().header().pixels().bytes(), std::string("IEND")})
        EXPECT_TRUE(withEmbeddedDocument(refused, qvnWithAtoms(1)).empty()) << refused.size();
}
