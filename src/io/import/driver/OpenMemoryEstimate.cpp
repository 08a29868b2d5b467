// The figures of an open's estimate and the account of one open.
#include "io/import/driver/OpenMemoryEstimate.h"

#include "base/MemoryHeadroom.h"  // memoryHeadroom

namespace {

using Bytes = OpenMemoryBudget::Bytes;

// Measured on MgO and carbon grids of 97,336 and 1,000,000 atoms (bench/README.md, "Memory per
// atom"), rounded up: an atom with its lists about 400 B, a bond entity 180–250 B, a structure's
// registry, default view and lights up to 400 KB before its first sparse pages.
constexpr double kStructureBytes = 1024.0 * 1024.0;
constexpr double kAtomBytes = 500.0;
constexpr double kBondBytes = 300.0;
// An instance record is 108 B, held three times while it is new (the CPU copy, the GPU buffer,
// the staging copy of the upload), plus its index in the visible lists. An atom is one record, a
// bond one or two (halves of two colours).
constexpr double kRecordBytes = 3.0 * 108.0 + 16.0;
constexpr double kRecordsPerBond = 1.5;
// The compact whole-structure snapshot: about 250 B per atom of a grid with three bonds each.
constexpr double kSnapshotAtomBytes = 150.0;
constexpr double kSnapshotBondBytes = 50.0;
// The view's image and preview at the smallest render extent (3840 × 2160, 4 B a pixel) and its
// picking and light buffers. A software GPU allocates them in host memory, where they take
// address space from the start (34 MB a view, measured) but memory only once drawn into, and
// only the shown views are.
constexpr double kViewImageBytes = 3840.0 * 2160.0 * 4.0 + 256.0 * 256.0 * 4.0 + 1024.0 * 1024.0;
// Kept free beside every estimate for what asks nobody: the interface's draw lists, the GPU
// driver's threads and its copies while it draws, Qt.
constexpr double kOpenFloorBytes = 768.0 * 1024.0 * 1024.0;

// The model of a structure while it is read and bonded.
double modelBytes(std::uint64_t atoms, std::uint64_t bonds)
{
    return kStructureBytes + kAtomBytes * static_cast<double>(atoms) + kBondBytes * static_cast<double>(bonds);
}

// What follows once the open hands the structure over: its frame data, first undo snapshot and
// view images.
Bytes viewBytes(std::uint64_t atoms, std::uint64_t bonds)
{
    const double a = static_cast<double>(atoms), b = static_cast<double>(bonds);
    const double written = kRecordBytes * (a + kRecordsPerBond * b) + kSnapshotAtomBytes * a + kSnapshotBondBytes * b;
    return {written, written + kViewImageBytes};
}

Bytes plus(Bytes bytes, double more)
{
    return {bytes.memory + more, bytes.addressSpace + more};
}

} // namespace

bool OpenMemoryBudget::fits(const Bytes& more) const
{
    const MemoryHeadroom headroom = memoryHeadroom();
    return !(promised_.memory + more.memory + kOpenFloorBytes > static_cast<double>(headroom.memory))
        && !(promised_.addressSpace + more.addressSpace + kOpenFloorBytes > static_cast<double>(headroom.addressSpace));
}

void OpenMemoryBudget::add(const Bytes& bytes)
{
    promised_.memory += bytes.memory;
    promised_.addressSpace += bytes.addressSpace;
}

bool OpenMemoryBudget::admitUnread(std::uint64_t atoms)
{
    const Bytes view = viewBytes(atoms, 0);
    if (!fits(plus(view, modelBytes(atoms, 0))))
        return false;
    add(view);
    return true;
}

bool OpenMemoryBudget::admit(std::uint64_t atoms, std::uint64_t bonds, std::uint64_t bondsToMake)
{
    const Bytes view = viewBytes(atoms, bonds);
    if (!fits(plus(view, kBondBytes * static_cast<double>(bondsToMake))))
        return false;
    add(view);
    return true;
}
