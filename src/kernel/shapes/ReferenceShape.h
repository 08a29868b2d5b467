// The catalogue of the 88 reference polyhedra (coordination numbers 2 to 12) of the continuous
// shape measures: short names, the shapes to try for a coordination number, ideal coordinates.
// Pure look-ups of constant data, callable from any thread; no look-up fails.
#pragma once

#include <cstdint>      // std::uint8_t
#include <string_view>  // std::string_view
#include <vector>       // std::vector

#include "kernel/crystal/LinearAlgebra.h"  // Vec3d

// Index of a reference shape. 0 is "Custom" (no stored polyhedron), 1 to 88 the shapes below;
// every larger byte value names nothing. The shapes of one coordination number are consecutive.
enum class ReferenceShape : std::uint8_t {
    Custom = 0,
    L2 = 1,         // "L-2"
    VT2 = 2,        // "vT-2"
    VOC2 = 3,       // "vOC-2"
    VTP2 = 4,       // "vTP-2"
    TP3 = 5,        // "TP-3"
    VT3 = 6,        // "vT-3"
    FacVOC3 = 7,    // "fac-vOC-3"
    MerVOC3 = 8,    // "mer-vOC-3"
    SP4 = 9,        // "SP-4"
    T4 = 10,        // "T-4"
    SS4 = 11,       // "SS-4"
    VTBPY4 = 12,    // "vTBPY-4"
    PP5 = 13,       // "PP-5"
    VOC5 = 14,      // "vOC-5"
    TBPY5 = 15,     // "TBPY-5"
    SPY5 = 16,      // "SPY-5"
    JTBPY5 = 17,    // "JTBPY-5"
    HP6 = 18,       // "HP-6"
    PPY6 = 19,      // "PPY-6"
    OC6 = 20,       // "OC-6"
    TPR6 = 21,      // "TPR-6"
    JPPY6 = 22,     // "JPPY-6"
    HP7 = 23,       // "HP-7"
    HPY7 = 24,      // "HPY-7"
    PBPY7 = 25,     // "PBPY-7"
    COC7 = 26,      // "COC-7"
    CTPR7 = 27,     // "CTPR-7"
    JPBPY7 = 28,    // "JPBPY-7"
    JETPY7 = 29,    // "JETPY-7"
    OP8 = 30,       // "OP-8"
    HPY8 = 31,      // "HPY-8"
    HBPY8 = 32,     // "HBPY-8"
    CU8 = 33,       // "CU-8"
    SAPR8 = 34,     // "SAPR-8"
    TDD8 = 35,      // "TDD-8"
    JGBF8 = 36,     // "JGBF-8"
    JETBPY8 = 37,   // "JETBPY-8"
    JBTP8 = 38,     // "JBTP-8"
    BTPR8 = 39,     // "BTPR-8"
    JSD8 = 40,      // "JSD-8"
    TT8 = 41,       // "TT-8"
    ETBPY8 = 42,    // "ETBPY-8"
    EP9 = 43,       // "EP-9"
    OPY9 = 44,      // "OPY-9"
    HBPY9 = 45,     // "HBPY-9"
    JTC9 = 46,      // "JTC-9"
    JCCU9 = 47,     // "JCCU-9"
    CCU9 = 48,      // "CCU-9"
    JCSAPR9 = 49,   // "JCSAPR-9"
    CSAPR9 = 50,    // "CSAPR-9"
    JTCTPR9 = 51,   // "JTCTPR-9"
    TCTPR9 = 52,    // "TCTPR-9"
    JTDIC9 = 53,    // "JTDIC-9"
    HH9 = 54,       // "HH-9"
    MFF9 = 55,      // "MFF-9"
    DP10 = 56,      // "DP-10"
    EPY10 = 57,     // "EPY-10"
    OBPY10 = 58,    // "OBPY-10"
    PPR10 = 59,     // "PPR-10"
    PAPR10 = 60,    // "PAPR-10"
    JBCCU10 = 61,   // "JBCCU-10"
    JBCSAPR10 = 62, // "JBCSAPR-10"
    JMBIC10 = 63,   // "JMBIC-10"
    JATDI10 = 64,   // "JATDI-10"
    JSPC10 = 65,    // "JSPC-10"
    SDD10 = 66,     // "SDD-10"
    TD10 = 67,      // "TD-10"
    HD10 = 68,      // "HD-10"
    HP11 = 69,      // "HP-11"
    DPY11 = 70,     // "DPY-11"
    EBPY11 = 71,    // "EBPY-11"
    JCPPR11 = 72,   // "JCPPR-11"
    JCPAPR11 = 73,  // "JCPAPR-11"
    JAPPR11 = 74,   // "JAPPR-11"
    JASPC11 = 75,   // "JASPC-11"
    DP12 = 76,      // "DP-12"
    HPY12 = 77,     // "HPY-12"
    DBPY12 = 78,    // "DBPY-12"
    HPR12 = 79,     // "HPR-12"
    HAPR12 = 80,    // "HAPR-12"
    TT12 = 81,      // "TT-12"
    COC12 = 82,     // "COC-12"
    ACOC12 = 83,    // "ACOC-12"
    IC12 = 84,      // "IC-12"
    JSC12 = 85,     // "JSC-12"
    JEPBPY12 = 86,  // "JEPBPY-12"
    JBAPPR12 = 87,  // "JBAPPR-12"
    JSPMC12 = 88,   // "JSPMC-12"
};

inline constexpr std::uint8_t kReferenceShapeCount = 88;  // shapes 1 … 88

// "Custom" for 0, the short name ("OC-6") for 1 to 88, an empty text above. The view refers to
// static storage.
std::string_view referenceShapeName(ReferenceShape shape);

// The shapes to compare an environment of this many ligands with, in ascending index order;
// empty for any number outside 2 … 12.
std::vector<ReferenceShape> referenceShapesForCoordination(std::uint8_t coordinationNumber);

// The centre (at the origin) and the ligands in stored order, dimensionless; the scale differs
// from shape to shape. "Custom" and indices above 88 give the single point (0, 0, 0).
std::vector<Vec3d> referenceShapeCoordinates(ReferenceShape shape);
