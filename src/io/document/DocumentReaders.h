// The readers of the program's own documents (".qvn": one UBJSON value; ".jqvn": JSON text) and
// the header writers of every JSON object the program writes for exchange.
#pragma once

#include <cstddef>  // structure indices
#include <string>   // messages

#include <nlohmann/json.hpp>          // nlohmann::json

#include "io/import/FormatReader.h"   // FormatReader, ImportResult

class DocumentSectionStream;
class JsonArrayDiversion;
class StructureList;

// Shared by both encodings: decoding is the only difference.
class DocumentReader : public FormatReader
{
public:
    ImportResult read(std::istream& in, StructureList& target, const std::filesystem::path& path,
        const ReaderOptionMap& options) override;
    // The root already decoded (also the route of the PNG reader's embedded document).
    ImportResult readRoot(const nlohmann::json& root, StructureList& target);

protected:
    // `diversion` takes the large arrays while decoding.
    virtual bool decode(std::string_view bytes, nlohmann::json& root, JsonArrayDiversion* diversion) = 0;
    virtual const char* decodeError() const = 0;
    ImportResult parse(std::istream&, StructureList&, const std::filesystem::path&, const void*) override
    {
        return ImportResult::failure();
    }

private:
    ImportResult readRoot(const nlohmann::json& root, StructureList& target, const DocumentSectionStream* streamed);
};

class QvnReader final : public DocumentReader
{
public:
    FormatId formatId() const override { return kFormatQvn; }

protected:
    bool decode(std::string_view bytes, nlohmann::json& root, JsonArrayDiversion* diversion) override;
    const char* decodeError() const override;
};

class JqvnReader final : public DocumentReader
{
public:
    FormatId formatId() const override { return kFormatJqvn; }

protected:
    bool decode(std::string_view bytes, nlohmann::json& root, JsonArrayDiversion* diversion) override;
    const char* decodeError() const override;
};

// Registers QvnReader and JqvnReader with the import driver (setDocumentReaderMakers), so that
// every importer built afterwards reads ".qvn", ".jqvn" and a PNG's embedded document. The program
// calls it once at start-up; calling it again changes nothing.
void registerDocumentReaders();

// What is wrong with a document that parses as JSON but is none, in a user's words: its top level
// is no object, its "structures" no list, or an entry of that list no structure object or one with
// a section that could not be read (index from 0; `part` names the section, as
// LoadDocumentCommand::failedPart, or is kNotAStructureRecord).
inline constexpr const char* kDocumentRootError =
    "The Quorvin file is damaged: it holds a single value or a list where a document should be.";
inline constexpr const char* kDocumentListError = "The Quorvin file is damaged: its list of structures is no list.";
inline constexpr const char* kNotAStructureRecord = "no structure record";
std::string documentStructureError(std::size_t index, const char* part);
// The warning of a structure that was read with a value beyond what the program can show (an
// atom radius of 1e30, a camera at 1e308) brought into range; `part` as for the error.
std::string documentStructureWarning(std::size_t index, const char* part);

// "Quorvin": {"format": "1.0", "program": "Quorvin", "version": …}, replacing what was there.
void writeFileHeader(nlohmann::json& object);
// "activeStructure" (when not the first), the program header and "file". The document
// service entry `writeDocumentHeader` points here.
void writeDocumentHeader(const StructureList& list, nlohmann::json& object);

// A whole document: header plus one structure object per structure, in the document's order.
nlohmann::json documentToJson(StructureList& list);
// ".qvn" bytes (UBJSON) and ".jqvn" text of a document value.
std::string encodeQvn(const nlohmann::json& document);
std::string encodeJqvn(const nlohmann::json& document);
