// The library's own DOM builder recurses without limit, throws for declared counts beyond its
// maximum size whatever the exception setting, and builds a typed UBJSON array of no-payload
// elements without consuming input (so ten bytes can ask for billions of nulls). This handler
// builds the same DOM but refuses such input, and hands the elements of diverted arrays over
// one at a time instead of keeping them.
#include "io/document/BoundedJsonParser.h"

#include <string>  // keys
#include <vector>  // the container stack

#include "io/document/JsonTextParser.h"  // parseJsonText

using nlohmann::json;

namespace {

class BoundedDomBuilder
{
public:
    BoundedDomBuilder(json& root, std::size_t inputSize, JsonArrayDiversion* diversion)
        : root_(root), inputSize_(inputSize), budget_(2 * inputSize + 64), diversion_(diversion)
    {
    }

    bool null() { return add(json(nullptr)); }
    bool boolean(bool v) { return add(json(v)); }
    bool number_integer(json::number_integer_t v) { return add(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return add(json(v)); }
    bool number_float(json::number_float_t v, const json::string_t&) { return add(json(v)); }
    bool string(json::string_t& v) { return add(json(std::move(v))); }
    bool binary(json::binary_t& v) { return add(json::binary(std::move(v))); }

    bool start_object(std::size_t count) { return open(json::object(), count); }
    bool key(json::string_t& k)
    {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t count) { return open(json::array(), count); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    // A declared count of -1 means none was given.
    bool countAcceptable(std::size_t count) const
    {
        return count == static_cast<std::size_t>(-1) || count <= inputSize_;
    }

    // The owner number of the structure object on top of the stack (-1 the root, k element k of
    // the root's "structures"), or false when the top is no structure object.
    bool structureOwner(std::int64_t& owner) const
    {
        if (stack_.size() == 1) {
            owner = -1;
            return true;
        }
        if (stack_.size() == 3 && stack_[1] == structures_) {
            owner = static_cast<std::int64_t>(structures_->size()) - 1;
            return true;
        }
        return false;
    }

    json* place(json&& value)
    {
        if (budget_ == 0)
            return nullptr;
        --budget_;
        if (stack_.empty()) {
            if (hasRoot_)
                return nullptr;
            hasRoot_ = true;
            root_ = std::move(value);
            return &root_;
        }
        json* top = stack_.back();
        if (top == &diverted_) {
            element_ = std::move(value);
            return &element_;
        }
        if (top->is_array()) {
            top->get_ref<json::array_t&>().push_back(std::move(value));
            return &top->get_ref<json::array_t&>().back();
        }
        std::int64_t owner = 0;
        const bool member = diversion_ != nullptr && structureOwner(owner);
        const bool isArray = value.is_array();
        if (member && diversion_->divert(owner, key_, isArray) && isArray) {
            top->erase(key_);
            if (stack_.size() == 1 && key_ == "structures")
                structures_ = nullptr;
            return &diverted_;
        }
        json& slot = top->get_ref<json::object_t&>()[key_];
        slot = std::move(value);
        if (stack_.size() == 1 && key_ == "structures")
            structures_ = slot.is_array() ? &slot : nullptr;
        return &slot;
    }

    // A complete element of a diverted array goes to the diversion.
    void elementDone(const json* slot)
    {
        if (slot == &element_) {
            diversion_->element(std::move(element_));
            element_ = json();
        }
    }

    bool add(json&& value)
    {
        const json* slot = place(std::move(value));
        elementDone(slot);
        return slot != nullptr;
    }

    bool open(json&& container, std::size_t count)
    {
        if (!countAcceptable(count) || stack_.size() >= kMaxJsonDepth)
            return false;
        json* slot = place(std::move(container));
        if (slot == nullptr)
            return false;
        stack_.push_back(slot);
        return true;
    }

    bool close()
    {
        if (stack_.empty())
            return false;
        const json* closed = stack_.back();
        stack_.pop_back();
        elementDone(closed);
        return true;
    }

    json& root_;
    std::size_t inputSize_;
    std::size_t budget_;
    std::vector<json*> stack_;
    std::string key_;
    bool hasRoot_ = false;
    JsonArrayDiversion* diversion_;
    json* structures_ = nullptr;  // the root's "structures" array
    json diverted_;               // stands on the stack for a diverted array (never written)
    json element_;                // the element of a diverted array being built
};

bool parseBounded(std::string_view bytes, json& out, json::input_format_t format, JsonArrayDiversion* diversion)
{
    json root;
    BoundedDomBuilder builder(root, bytes.size(), diversion);
    const bool ok = format == json::input_format_t::json
                        ? parseJsonText(bytes, builder)
                        : json::sax_parse(bytes.begin(), bytes.end(), &builder, format, true, false);
    if (!ok) {
        out = json(json::value_t::discarded);
        return false;
    }
    out = std::move(root);
    return true;
}

}  // namespace

bool parseBoundedJson(std::string_view text, json& out, JsonArrayDiversion* diversion)
{
    return parseBounded(text, out, json::input_format_t::json, diversion);
}

bool parseBoundedUbjson(std::string_view bytes, json& out, JsonArrayDiversion* diversion)
{
    return parseBounded(bytes, out, json::input_format_t::ubjson, diversion);
}
