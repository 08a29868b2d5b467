// Streamed "atoms" and "bonds" sections of a decoding document.
#include "io/document/DocumentSectionStream.h"

using nlohmann::json;

namespace {

// Shared answer for elements that never got a slot: both flags false, both lists empty.
const StreamedSections kNoSections;

}  // namespace

StreamedSections* DocumentSectionStream::slotOf(std::int64_t owner)
{
    if (owner < 0)
        return &root_;
    const auto index = static_cast<std::size_t>(owner);
    // Grows on demand: a first section in element 4 makes five slots, the skipped ones empty.
    // Growth may move the slots, so divert() fetches `current_` anew for each array it takes.
    if (index >= structures_.size())
        structures_.resize(index + 1);
    return &structures_[index];
}

bool DocumentSectionStream::divert(std::int64_t owner, std::string_view key, bool isArray)
{
    const bool atoms = key == "atoms";
    if (!atoms && key != "bonds") {
        // A new "structures" member replaces the elements the earlier one had.
        if (owner < 0 && key == "structures") {
            // `current_` may point into the vector just emptied, so it is reset along with it.
            structures_.clear();
            current_ = nullptr;
            list_ = List::None;
        }
        return false;
    }
    StreamedSections* sections = slotOf(owner);
    // The member replaces an earlier one of the same name, streamed or not.
    if (atoms) {
        sections->atoms.clear();
        // With "atoms" given first as an array and then as a number, the streamed records go and
        // the flag falls, leaving the later JSON value to count.
        sections->atomsStreamed = isArray;
    } else {
        sections->bonds.clear();
        sections->bondsStreamed = isArray;
    }
    if (!isArray)
        return false;
    current_ = sections;
    list_ = atoms ? List::Atoms : List::Bonds;
    stopped_ = false;
    return true;
}

void DocumentSectionStream::element(json&& value)
{
    if (current_ == nullptr || stopped_)
        return;
    if (list_ == List::Atoms) {
        current_->atoms.push_back(atomRecordFromJson(value));
        // The unusable record itself stays as the last one, so that the reader meets it and fails;
        // later elements are dropped.
        stopped_ = current_->atoms.back().unusable();
    } else if (list_ == List::Bonds) {
        current_->bonds.push_back(bondRecordFromJson(value));
        stopped_ = current_->bonds.back().unusable();
    }
}

const StreamedSections* DocumentSectionStream::sectionsOf(std::int64_t owner) const
{
    if (owner < 0)
        return &root_;
    const auto index = static_cast<std::size_t>(owner);
    return index < structures_.size() ? &structures_[index] : &kNoSections;
}
