// The record layer of Diamond files: one data record read into a DiamondSceneData, the record
// loop of Diamond 2 files, and parseDsf2, which reads a Diamond 2 file's records and builds its
// one structure. Input is untrusted: every count and size is checked against the bytes left in
// 64-bit arithmetic before anything is read or allocated, and nothing is read past the data.
#pragma once

#include <cstdint>                       // tags, sizes
#include <span>                          // the bytes

#include "io/import/diamond/DiamondReader.h"     // DiamondReader, DiamondFileKind
#include "io/import/diamond/DiamondSceneData.h"  // DiamondSceneData
#include "io/import/FormatReader.h"      // ImportResult, ImportFlags

struct StructureCreationRecord;

// The outcome of one data record: on success the number of bytes it occupies on disk (never more
// than the bytes left); a record that would run past the end of the data is the syntax error.
struct DiamondRecordStep {
    bool ok = false;
    std::uint64_t size = 0;
};

// Reads the data record at the start of `record` (which runs to the end of the data) into `data`
// and sets the ImportFlags bytes of what it supplied. The caller has checked the tag's range and
// that at least 8 bytes are left. Records of unknown tags, and records that fail their read
// condition, are skipped by their size.
DiamondRecordStep readDiamondDataRecord(std::span<const std::uint8_t> record, DiamondSceneData& data,
    ImportFlags& flags, DiamondFileKind kind);

// The first phase of a Diamond 2 parse over the bytes after the 12-byte header: every record up to
// a tag 0 or the last 8 bytes, into `data`. False for the syntax error. Creates nothing; a fuzz
// target may call it on any bytes.
bool readDsf2Records(std::span<const std::uint8_t> bytes, DiamondSceneData& data, ImportFlags& flags);

// Reads the records of a Diamond 2 file (the bytes after its 12-byte header), then creates one
// structure through the creation record and builds its scene. Errors go to the reader's list:
// "Syntax error while parsing the DSF/Diamdoc file." or "No valid DSF2 file found."; the flags the
// records set stay on the reader also after a failure.
ImportResult parseDsf2(DiamondReader& reader, StructureCreationRecord& creation, std::span<const std::uint8_t> bytes);

inline constexpr const char* kDiamondSyntaxError = "Syntax error while parsing the DSF/Diamdoc file.";
inline constexpr const char* kDiamondInvalidFile = "No valid DSF2 file found.";
