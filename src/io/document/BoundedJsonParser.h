// Decoding of untrusted JSON text and UBJSON bytes into a DOM without exceptions and within
// bounds: nesting depth, container counts no larger than the input, and an element budget
// proportional to the input size. A failure leaves a discarded value and answers false.
#pragma once

#include <cstddef>            // limits
#include <cstdint>            // owners
#include <string_view>        // the input bytes, keys

#include <nlohmann/json.hpp>  // nlohmann::json

inline constexpr std::size_t kMaxJsonDepth = 512;

// Takes the elements of chosen arrays of a document while it decodes, so that large arrays
// need not exist as JSON all at once. Asked about every member of the structure objects: the
// root object (owner -1) and each object element k of the root's "structures" array (owner k).
// The decoding bounds are the same whether or not arrays are diverted.
class JsonArrayDiversion
{
public:
    virtual ~JsonArrayDiversion() = default;
    // Member `key` of the owner's object is about to be stored (`isArray`: its value is an
    // array). True for an array: its elements go to element() and the member stays absent
    // from the object. A later member of the same name replaces an earlier one either way.
    virtual bool divert(std::int64_t owner, std::string_view key, bool isArray) = 0;
    // The next element of the array diverted last, complete.
    virtual void element(nlohmann::json&& value) = 0;
};

// Strict JSON text (no comments, a UTF-8 byte-order mark skipped, only white space after the
// value).
bool parseBoundedJson(std::string_view text, nlohmann::json& out, JsonArrayDiversion* diversion = nullptr);
// One strict UBJSON value; "N" no-ops skipped before and after it, nothing else may follow.
bool parseBoundedUbjson(std::string_view bytes, nlohmann::json& out, JsonArrayDiversion* diversion = nullptr);
