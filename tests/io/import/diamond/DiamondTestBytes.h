// A small builder of Diamond file bytes for the reader tests: little-endian fields, tagged
// records, the two file headers and the items the scene builders read.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

// Little-endian bytes appended field by field.
struct Bytes {
    // Each append method adds to the end of this string and returns the builder, so the order of a
    // chain of calls is the byte order of the result. The length reached so far is the offset of
    // the next field, and no padding is inserted for alignment.
    std::string s;

    Bytes& u8(std::uint8_t v) { s.push_back(static_cast<char>(v)); return *this; }
    Bytes& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    // The low half goes first, and u16 splits each half the same way: 0x3C810F8A becomes 8A 0F 81
    // 3C on a host of either byte order.
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Bytes& f32(float v)
    {
        std::uint32_t bits = 0;
        // Copying the bits keeps the float's exact pattern, where a cast would convert the value:
        // 1.0f gives 0x3F800000, stored as 00 00 80 3F.
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    Bytes& f32s(std::initializer_list<float> vs)
    {
        for (float v : vs)
            f32(v);
        return *this;
    }
    Bytes& raw(const std::string& text) { s += text; return *this; }
    Bytes& text(const std::string& text, std::size_t width)   // zero-padded to width
    {
        // A text longer than the field is cut, and one of exactly the width gets no closing zero:
        // ten characters in a field of 8 keep the first eight.
        std::string t = text.substr(0, width);
        t.resize(width, '\0');
        s += t;
        return *this;
    }
    Bytes& zeros(std::size_t n) { s.append(n, '\0'); return *this; }
    // Writes a u32 at a position already written.
    Bytes& put32(std::size_t at, std::uint32_t v)
    {
        // Overwrites in place and never grows the string, so at + 4 must not exceed its size; the
        // index is not checked.
        for (int k = 0; k < 4; ++k)
            s[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
        return *this;
    }
    Bytes& putF(std::size_t at, float v)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return put32(at, bits);
    }
    Bytes& put8(std::size_t at, std::uint8_t v) { s[at] = static_cast<char>(v); return *this; }
    Bytes& put16(std::size_t at, std::uint16_t v) { return put8(at, v & 0xFF).put8(at + 1, v >> 8); }
    // Lets a builder be passed where a payload string is expected, as in record(288, p). The
    // reference lives only as long as the builder, so functions that build on a temporary return a
    // copy of s.
    operator const std::string&() const { return s; }
};

// A record: tag, the payload's length, the payload.
inline std::string record(std::uint32_t tag, const std::string& payload)
{
    // The length counts the payload alone, without the 8 bytes of tag and length: a 4-byte payload
    // makes a 12-byte record with length 4.
    return Bytes().u32(tag).u32(static_cast<std::uint32_t>(payload.size())).raw(payload).s;
}

// A record with a given length field whatever its payload.
inline std::string recordWithLength(std::uint32_t tag, std::uint32_t length, const std::string& payload)
{
    return Bytes().u32(tag).u32(length).raw(payload).s;
}

inline std::string dsf2File(const std::string& records)
{
    // The explicit count of 6 keeps the zero inside the literal; without it the string would end
    // after \x1A and every later byte would move. The records start at byte 12.
    return Bytes().raw(std::string("DSF2\x1A\0", 6)).zeros(2).u32(0x3C810F8A).raw(records).s;
}

inline std::string diamondDocument(const std::string& records)
{
    // Here too the count keeps the closing zero: 18 characters and two more bytes make 20, and
    // with the 8 zeros the records start at byte 28.
    return Bytes().raw(std::string("Diamond 3 Document\x1A\0", 20)).zeros(8).raw(records).s;
}

// ----------------------------------------------------------------------------------------------------
// Records of the data
// ----------------------------------------------------------------------------------------------------

inline std::string cellRecord(float a, float b, float c, float alpha = 90, float beta = 90, float gamma = 90)
{
    // The payload is 52 bytes: a zero u32, the six cell values and six floats left at zero.
    return record(256, Bytes().u32(0).f32s({a, b, c, alpha, beta, gamma, 0, 0, 0, 0, 0, 0}));
}

inline std::string spaceGroupRecord(std::uint32_t code)
{
    return record(272, Bytes().u32(code));
}

// Operations given as 12 file floats each.
inline std::string operationsRecord(std::uint32_t tag, std::initializer_list<std::initializer_list<float>> ops)
{
    Bytes p;
    // The count comes from the outer list, while the length of each inner list is not checked. A
    // list of other than 12 floats would shift the operations after it.
    p.u32(static_cast<std::uint32_t>(ops.size()));
    for (const auto& op : ops)
        p.f32s(op);
    return record(tag, p);
}

struct AtomItem {
    std::uint8_t element = 6;
    std::string label = "C1";
    float charge = -999.0f;
    float x = 0, y = 0, z = 0;
    float occupancy = 1.0f;
    std::uint8_t displacementKind = 0;
    float displacement = 0.0f;
    std::int32_t type = -1;

    std::string bytes() const
    {
        Bytes b;
        // This line fills the first 48 bytes, with the label at 2, the coordinates at 14 and the
        // occupancy at 38. The next puts the displacement at 50 and the type at 62.
        b.u8(element).u8(0).text(label, 8).f32(charge).f32s({x, y, z}).zeros(12).f32(occupancy).zeros(6);
        b.u8(displacementKind).u8(0).f32(displacement).zeros(8).i32(type);
        return b.s;   // 66 bytes
    }
};

inline std::string atomsRecord(std::initializer_list<AtomItem> atoms)
{
    Bytes p;
    // The count must match the items that follow, so it is taken from the list itself. Two atoms
    // give a payload of 8 + 2 * 66 = 140 bytes.
    p.u32(0).u32(static_cast<std::uint32_t>(atoms.size()));
    for (const AtomItem& a : atoms)
        p.raw(a.bytes());
    return record(288, p);
}

struct SceneAtomItem {
    std::int32_t site = 0;
    std::int8_t ta = 0, tb = 0, tc = 0;
    std::uint8_t operation = 0;
    std::uint8_t centring = 0;
    std::uint32_t design = 0xFFFFFFFF;
    std::uint32_t label = 0xFFFFFFFF;
    std::uint16_t kind = 0;

    std::string bytes() const
    {
        Bytes b;
        b.i32(site).u8(static_cast<std::uint8_t>(ta)).u8(static_cast<std::uint8_t>(tb)).u8(static_cast<std::uint8_t>(tc));
        // One byte holds both values: the operation in the low six bits, the centring in the top
        // two. Operation 5 with centring 1 gives 0x45; an operation above 63 or a centring above 3
        // loses its higher bits.
        b.u8(static_cast<std::uint8_t>((operation & 0x3F) | (centring << 6))).u32(design).u32(label).u16(kind).u16(0);
        return b.s;   // 20 bytes
    }
};

inline std::string sceneAtomsRecord(std::initializer_list<SceneAtomItem> items)
{
    Bytes p;
    p.u32(0).u32(static_cast<std::uint32_t>(items.size()));
    for (const SceneAtomItem& a : items)
        p.raw(a.bytes());
    return record(306, p);
}

struct BondItem {
    std::uint32_t first = 0, second = 1;
    std::int32_t design = -1;
    std::uint32_t label = 0xFFFFFFFF;
    std::uint16_t marker = 0;

    std::string bytes() const
    {
        return Bytes().u32(first).u32(second).zeros(12).i32(design).u32(label).u16(marker).u16(0).s;   // 32 bytes
    }
};

inline std::string bondsRecord(std::initializer_list<BondItem> items)
{
    Bytes p;
    p.u32(0).u32(static_cast<std::uint32_t>(items.size()));
    for (const BondItem& b : items)
        p.raw(b.bytes());
    return record(307, p);
}

// Atom design (kind 1, 62 bytes) or document design (80 bytes).
inline std::string atomDesign(float radius, float spaceFilling, std::uint32_t color, std::uint8_t visibility,
    float opacity, std::size_t size = 62)
{
    Bytes b;
    b.f32(radius).f32(spaceFilling).u32(color).zeros(16).u8(visibility).zeros(27).f32(opacity);
    // The fields above take 60 bytes, so 2 zeros complete the 62-byte form and 20 the 80-byte
    // form. A size below 60 would wrap the unsigned difference to a huge count.
    b.zeros(size - b.s.size());
    return b.s;
}

inline std::string atomDesignsRecord(std::initializer_list<std::string> designs, std::uint32_t kind = 1)
{
    Bytes p;
    // The kind is written as given and not compared with the length of the designs, so the caller
    // must pass a kind and designs that belong together.
    p.u32(kind).u32(static_cast<std::uint32_t>(designs.size()));
    for (const std::string& d : designs)
        p.raw(d);
    return record(320, p);
}

// An atom type naming its design.
inline std::string atomTypeRecord(std::int32_t design)
{
    // The design number stands at payload offset 88 of 96.
    return record(304, Bytes().zeros(88).i32(design).zeros(4));
}

inline std::string bondDesign(float radius, std::uint32_t color, std::uint8_t kind, std::uint8_t segmentsMinusOne,
    float opacity)
{
    // Each design is 50 bytes, with the kind at 16, the segment byte at 17 and the opacity at 44.
    return Bytes().f32(radius).u32(color).zeros(8).u8(kind).u8(segmentsMinusOne).zeros(26).f32(opacity).zeros(2).s;
}

inline std::string bondDesignsRecord(std::initializer_list<std::string> designs)
{
    Bytes p;
    p.u32(0).u32(static_cast<std::uint32_t>(designs.size()));
    for (const std::string& d : designs)
        p.raw(d);
    return record(321, p);
}

// Atom or bond label: kind, format, offset, size, colour, font, alignment and text.
inline std::string labelRecord(std::uint32_t tag, std::uint16_t kind, std::uint16_t format, const std::string& text,
    std::uint16_t alignment = 0, const std::string& font = "Arial")
{
    Bytes p;
    p.zeros(4).u16(kind).u16(format).f32s({0, 0, 0}).f32(0.25f).u32(0x0000FF).text(font, 32).zeros(6);
    // The alignment falls at payload offset 66, the text length at 68 and the text at 72. The text
    // has no closing zero, so only the length marks its end.
    p.u16(alignment).u32(static_cast<std::uint32_t>(text.size())).raw(text);
    return record(tag, p);
}

inline std::string freeLabelRecord(float x, float y, const std::string& text)
{
    Bytes p;
    // The layout differs from labelRecord: the font stands at 48, the text length at 80 and the
    // text at 84.
    p.zeros(4).f32(x).f32(y).f32(0.3f).u32(0xFF0000).zeros(28).text("Arial", 32).u32(static_cast<std::uint32_t>(text.size()));
    p.raw(text);
    return record(324, p);
}

// Display settings of a Diamond 2 file (550 bytes) with the fields the builders read.
struct DisplaySettings {
    float rotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float target[3] = {0, 0, 0};
    float divisor = 1, dividend = 20;
    float shiftX = 0, shiftY = 0;
    float atomScale = 1.0f;
    float probability = 50.0f;
    float freeLabelScale = 14.0f;
    float radiusFactor = 1.0f;
    std::uint32_t background = 0xFFFFFFFF;
    std::uint16_t atomStyle = 2;
    std::uint8_t perspective = 0, white = 0, axes = 0;

    std::string bytes() const
    {
        Bytes b;
        // The full block is laid down first because the put calls only overwrite. Bytes no field
        // claims, such as 104 to 107, stay zero.
        b.zeros(550);
        for (int i = 0; i < 16; ++i)
            b.putF(4 + 4 * i, rotation[i]);
        for (int i = 0; i < 3; ++i)
            b.putF(68 + 4 * i, target[i]);
        // Offsets count from the start of the payload; in the finished record each lies 8 bytes
        // further on, behind the tag and length.
        b.putF(80, divisor).putF(84, dividend).putF(88, shiftX).putF(92, shiftY).putF(96, atomScale);
        b.putF(100, probability).putF(108, freeLabelScale).putF(148, radiusFactor).put32(152, background);
        b.put16(474, atomStyle).put8(484, perspective).put8(488, white).put8(492, axes);
        return b.s;
    }
};

inline std::string displaySettingsRecord(const DisplaySettings& settings)
{
    return record(336, settings.bytes());
}

// Line or plane record: head with no extra entries, name, 110-byte block.
inline std::string lineRecord(std::uint32_t tag, const std::string& name, std::initializer_list<float> points,
    std::uint32_t color = 0x00FF00, float opacity = 1.0f, std::uint8_t shown = 1)
{
    Bytes block;
    block.u32(color).f32(opacity).zeros(5).u8(shown);
    for (float v : points)
        block.f32(v);
    // The head of the block takes 14 bytes, leaving 96 for at most 24 floats; more would wrap the
    // unsigned difference. Six floats end at byte 38 and 72 zeros follow.
    block.zeros(110 - block.s.size());
    Bytes p;
    // Payload offset 70 is record offset 78 once the 8-byte head is in front.
    p.zeros(74).put32(70, 0);   // the u32 at record offset 78 (count of 8-byte entries) is 0
    // The name has no fixed width, so the block starts at payload offset 78 plus the name's
    // length, or at 78 for an empty name.
    p.u32(static_cast<std::uint32_t>(name.size())).raw(name).raw(block.s);
    return record(tag, p);
}
