// Bounded reading of JSON texts that come from outside (server replies, native messages, scene and
// template files): a value nested deeper than the setting is refused while it is read.
//
// Why: reading itself keeps its own stack, and freeing a value is flat, but copying, printing,
// comparing and every walk of a value recurse once per level, so 100,000 nested arrays (200 KB of
// text) overflow the thread's stack wherever such a value goes next. A value that ParseJson or
// TryParseJson gave back is never deeper than JsonLimits::MaxDepth(), and code that walks it may
// recurse. The check keeps one counter beside the reader's own stack and never recurses either.
//
// Depth: a scalar is 0, [] and {} are 1, [[1]] is 2; the value is refused as soon as its reader
// opens the container one level past the bound, so nothing past that point is read.
//
// An error describes itself by kind and byte offset, never by a quote of the text: the texts are
// replies that carry session tokens, and a reply cut in the middle of one is the common failure.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class JsonLimits {
public:
    static constexpr int kDefaultMaxDepth = 256;
    // The deepest nesting a bounded read takes (at least 1). The engine's reset restores the default.
    static void SetMaxDepth(int depth);
    static int MaxDepth();
    static void Reset() { SetMaxDepth(kDefaultMaxDepth); }
};

// Why a bounded read refused its text. `kind` is the reader's own wording ("syntax error while
// parsing value - invalid string: missing closing quote", "nested deeper than 256 levels"), never a
// piece of the text; `offset` is the byte (from 0) where reading stopped: the text's size when the
// text ended too early.
struct JsonReadError {
    bool tooDeep = false;
    std::size_t offset = 0;
    std::string kind;
    // "<kind> at byte <offset>"
    std::string Describe() const;
};

// The error of ParseJson; what() is Describe()'s text.
class JsonReadFailure : public std::runtime_error {
public:
    explicit JsonReadFailure(JsonReadError error) : std::runtime_error(error.Describe()), error_(std::move(error)) {}
    const JsonReadError& Error() const { return error_; }

private:
    JsonReadError error_;
};

namespace detail {

// The byte offset of the first container opened past `maxDepth` levels, counting brackets outside
// strings (exact for the part of a text the reader accepted); the text's size when there is none.
std::size_t JsonDepthOffset(std::string_view text, int maxDepth);
// The reader's message without the text it quotes (everything from "; last read" on).
std::string JsonErrorKind(const std::string& message);

// Builds the value from the reader's events as nlohmann's own builder does (the same values, a
// later duplicate key replacing the earlier one's value), with a depth counter in front.
template <class J>
class BoundedJsonBuilder final : public nlohmann::json_sax<J> {
public:
    using Int = typename J::number_integer_t;
    using Unsigned = typename J::number_unsigned_t;
    using Float = typename J::number_float_t;
    using String = typename J::string_t;
    using Binary = typename J::binary_t;

    BoundedJsonBuilder(J& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() override { return Put(J(nullptr)); }
    bool boolean(bool v) override { return Put(J(v)); }
    bool number_integer(Int v) override { return Put(J(v)); }
    bool number_unsigned(Unsigned v) override { return Put(J(v)); }
    bool number_float(Float v, const String&) override { return Put(J(v)); }
    bool string(String& v) override { return Put(J(std::move(v))); }
    bool binary(Binary& v) override { return Put(J::binary(std::move(v))); }
    bool start_object(std::size_t) override { return Open(J::object()); }
    bool start_array(std::size_t) override { return Open(J::array()); }
    bool key(String& k) override {
        slot_ = &(*open_.back())[k];
        return true;
    }
    bool end_object() override {
        open_.pop_back();
        return true;
    }
    bool end_array() override {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        error_.offset = position > 0 ? position - 1 : 0;
        error_.kind = JsonErrorKind(e.what());
        return false;
    }

    bool TooDeep() const { return tooDeep_; }
    JsonReadError& Error() { return error_; }

private:
    // The new value's place: the root, the next element of the open array, or the slot of the key
    // just read in the open object.
    J* Place(J&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        J* top = open_.back();
        if (top->is_array()) {
            top->push_back(std::move(v));
            return &top->back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    bool Put(J&& v) {
        Place(std::move(v));
        return true;
    }
    bool Open(J&& v) {
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        open_.push_back(Place(std::move(v)));
        return true;
    }

    J& root_;
    const int maxDepth_;
    std::vector<J*> open_;  // the containers being filled, outermost first; its size is the depth
    J* slot_ = nullptr;
    bool tooDeep_ = false;
    JsonReadError error_;
};

}  // namespace detail

// Reads `text` as one JSON value (the whole text, white space around it allowed). On failure the
// result is discarded (is_discarded()) and `error`, when given, tells why.
template <class J = nlohmann::json>
J TryParseJson(std::string_view text, JsonReadError* error = nullptr, int maxDepth = JsonLimits::MaxDepth()) {
    J out;
    detail::BoundedJsonBuilder<J> builder(out, maxDepth);
    if (J::sax_parse(text.begin(), text.end(), &builder)) return out;
    if (error) {
        *error = std::move(builder.Error());
        if (builder.TooDeep()) {
            error->tooDeep = true;
            error->offset = detail::JsonDepthOffset(text, maxDepth);
            error->kind = "nested deeper than " + std::to_string(maxDepth) + " levels";
        }
    }
    out = J(J::value_t::discarded);
    return out;
}

// Hands the JSON object `text` holds to `read`; false when the text is no object or `read` throws
// (a template component's fields refused on any damage).
template <class F>
bool ReadJsonFields(std::string_view text, F&& read) {
    const nlohmann::json j = TryParseJson(text);
    if (!j.is_object()) return false;
    try {
        read(j);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// As TryParseJson, but a text that does not read throws JsonReadFailure.
template <class J = nlohmann::json>
J ParseJson(std::string_view text, int maxDepth = JsonLimits::MaxDepth()) {
    JsonReadError error;
    J out = TryParseJson<J>(text, &error, maxDepth);
    if (out.is_discarded()) throw JsonReadFailure(std::move(error));
    return out;
}

}  // namespace engine
