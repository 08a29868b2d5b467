// The Diamond scene builders: a filled DiamondSceneData turned into the content of one new
// structure (cell, space group, atoms, bonds, polyhedra, cell outlines, lines, planes, labels,
// camera and reference axes). One algorithm for both Diamond formats, which differ in a few
// settings offsets and checks.
#pragma once

#include "io/import/diamond/DiamondSceneData.h"  // DiamondSceneData

class FormatReader;
class Structure;

// Builds the structure, which the caller created and shares with no other thread, from a Diamond 2
// file's record; sets the reader's ImportFlags bytes for what the build supplied. False when the
// record is refused (no unique space-group setting, a symmetry operation without an equal in the
// setting, a scene atom naming a missing atom or an unknown operation): the caller reports
// "No valid DSF2 file found." and discards the structure. The record's entity vectors and built
// flags are written; a second call builds nothing twice.
bool buildSceneFromDsf2(FormatReader& reader, Structure& structure, DiamondSceneData& data);

// The same for one structure of a Diamond document.
bool buildSceneFromDiamondDocument(FormatReader& reader, Structure& structure, DiamondSceneData& data);
