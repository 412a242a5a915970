/*
 * Turns JSON text into an nlohmann document and formats the pointers, messages and previews used
 * in error lines. loadJsonFile reads the bytes and hands them to parseJson, where sax_parse drives
 * a DomBuilder that writes into a local root. A callback that returns false ends the parse. The
 * builder then holds either a syntax error with a byte position, which parseJson converts to line
 * and column, or a finished message about depth or a duplicate key.
 */
#include "platform/core/Json.h"

#include <vector>

#include "platform/core/Files.h"

namespace ph {

using nlohmann::json;

namespace {

// nlohmann's reason without its prefix ("[json.exception...] parse error at ...: ") and
// without the bytes it last read.
std::string reasonOf(const nlohmann::detail::exception& e) {
    // nlohmann's own text for this error quotes the number, so a fixed reason stands in for it.
    if (e.id == 406) return "a number out of range";
    std::string what = e.what();
    if (auto pos = what.find("syntax error"); pos != std::string::npos) what = what.substr(pos);
    else if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    if (auto pos = what.find("; last read"); pos != std::string::npos) what.erase(pos);
    return what;
}

// Builds the document as nlohmann's own DOM parser does, with two rules of ours: no value nests
// deeper than kMaxJsonDepth (every reader after this one may walk a document recursively), and
// an object names each key once (nlohmann keeps the last silently, so a level designer's second
// "speed" would win without a word).
class DomBuilder {
public:
    explicit DomBuilder(json& root) : m_root(root) {}

    bool null() { return place(json(nullptr)); }
    bool boolean(bool v) { return place(json(v)); }
    bool number_integer(json::number_integer_t v) { return place(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return place(json(v)); }
    bool number_float(json::number_float_t v, const std::string&) { return place(json(v)); }
    bool string(std::string& v) { return place(json(std::move(v))); }
    bool binary(json::binary_t& v) { return place(json(std::move(v))); }
    bool start_object(std::size_t) { return open(json::value_t::object); }
    bool start_array(std::size_t) { return open(json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // Reserves the entry with a null value, which put() then fills through m_slot. Both pointers
    // stay valid because later insertions do not move map entries.
    bool key(std::string& k) {
        Level& top = m_stack.back();
        auto [it, inserted] = top.node->get_ref<json::object_t&>().emplace(k, nullptr);
        if (!inserted) {
            // top.key still names the previous key, so the pointer covers only the levels outside
            // this object and k is appended: {"a":1,"a":2} gives "/a".
            m_error = pointerTo(m_stack.size() - 1, false) + "/" + escapePointerToken(k) + ": duplicate key \"" + k + "\"";
            return false;
        }
        top.key = &it->first;
        m_slot = &it->second;
        return true;
    }

    // In "[1e999]" the number ends at position 6 and has 5 bytes, so the position becomes 2, where
    // it starts. The size test keeps the unsigned subtraction from wrapping.
    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& e) {
        m_syntaxError = true;
        // A number out of range is shown where it starts; anything else where reading stopped.
        m_position = e.id == 406 && position >= lastToken.size() ? position - lastToken.size() + 1 : position;
        m_reason = reasonOf(e);
        return false;
    }

    bool syntaxError() const { return m_syntaxError; }
    size_t position() const { return m_position; }
    const std::string& reason() const { return m_reason; }
    const std::string& error() const { return m_error; }

private:
    struct Level {
        // Stays valid while the container is open: its parent takes no further element until it
        // closes, so the parent's vector cannot reallocate.
        json* node;
        const std::string* key = nullptr;  // the key being read, in an object
    };

    // Stores v as the root, as the next array element or in the slot that key() prepared, and
    // returns its final address. Without a key() call first, m_slot would be left over from an
    // earlier member.
    json* put(json&& v) {
        if (m_stack.empty()) {
            m_root = std::move(v);
            return &m_root;
        }
        json& top = *m_stack.back().node;
        if (top.is_array()) {
            auto& a = top.get_ref<json::array_t&>();
            a.push_back(std::move(v));
            return &a.back();
        }
        *m_slot = std::move(v);
        return m_slot;
    }
    bool place(json&& v) {
        put(std::move(v));
        return true;
    }
    bool open(json::value_t t) {
        // Checked before the container is stored, so 256 levels fit and the 257th is refused.
        if (m_stack.size() >= kMaxJsonDepth) {
            m_error = pointerTo(m_stack.size(), true);
            m_error += (m_error.empty() ? "/" : "") + std::string(": nested too deeply (more than ") +
                      std::to_string(kMaxJsonDepth) + " levels)";
            return false;
        }
        json* node = put(json(t));
        m_stack.push_back({node});
        return true;
    }
    bool close() {
        m_stack.pop_back();
        return true;
    }

    // The pointer of the value now read below the first `levels` open containers ("" for the
    // top); `next`: the innermost one is an array that has not taken it yet.
    std::string pointerTo(size_t levels, bool next) const {
        std::string p;
        for (size_t i = 0; i < levels; ++i) {
            const json& n = *m_stack[i].node;
            if (n.is_array()) {
                const bool innermost = i + 1 == levels;
                // An outer array already holds the element being read, hence size - 1. A refused
                // third element is not yet in the innermost array, whose size gives its index, 2.
                p += "/" + std::to_string(next && innermost ? n.size() : n.size() - 1);
            } else {
                p += "/" + escapePointerToken(m_stack[i].key ? *m_stack[i].key : std::string());
            }
        }
        return p;
    }

    json& m_root;
    std::vector<Level> m_stack;
    json* m_slot = nullptr;
    bool m_syntaxError = false;
    size_t m_position = 0;
    std::string m_reason;
    std::string m_error;
};

// May overshoot max, and an early return leaves brackets open. Both happen only past the limit,
// where jsonPreview cuts the text anyway.
void appendPreview(const json& j, std::string& out, size_t max) {
    if (out.size() > max) return;
    switch (j.type()) {
        case json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto& [k, v] : j.items()) {
                if (out.size() > max) return;
                if (!first) out += ',';
                first = false;
                // The quotes push even a trimmed key past max, so the cut still shows. Trimming
                // may split a UTF-8 character; the replace handler substitutes U+FFFD where the
                // default handler would throw.
                out += json(k.substr(0, max)).dump(-1, ' ', false, json::error_handler_t::replace);
                out += ':';
                appendPreview(v, out, max);
            }
            out += '}';
            break;
        }
        case json::value_t::array: {
            out += '[';
            for (size_t i = 0; i < j.size(); ++i) {
                if (out.size() > max) return;
                if (i) out += ',';
                appendPreview(j[i], out, max);
            }
            out += ']';
            break;
        }
        case json::value_t::string:
            out += json(j.get_ref<const std::string&>().substr(0, max + 1)).dump(-1, ' ', false, json::error_handler_t::replace);
            break;
        default: out += j.dump(); break;
    }
}

}  // namespace

std::string jsonPreview(const json& j, size_t maxChars) {
    std::string s;
    appendPreview(j, s, maxChars);
    if (s.size() > maxChars) {
        // Leaves room for the dots: 60 keeps 57 bytes. s[cut] is the first byte dropped, so the
        // cut moves back while that is a continuation byte (10xxxxxx).
        size_t cut = maxChars > 3 ? maxChars - 3 : 0;
        // Never in the middle of a character.
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s.resize(cut);
        s += "...";
    }
    return s;
}

std::optional<json> parseJson(std::string_view text, std::string& error) {
    json root;
    DomBuilder builder(root);
    if (json::sax_parse(text.begin(), text.end(), &builder)) return root;
    if (!builder.syntaxError()) {
        error = builder.error();
        return std::nullopt;
    }
    size_t byte = builder.position() == 0 ? 0 : builder.position() - 1;
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    error = "/: malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(col) + ": " +
            builder.reason();
    return std::nullopt;
}

std::optional<json> loadJsonFile(const std::string& path, std::string& error) {
    std::string bytes;
    if (!readRegularFile(path, bytes, error)) {
        error = "/: " + error;
        return std::nullopt;
    }
    return parseJson(bytes, error);
}

std::string escapePointerToken(const std::string& key) {
    std::string out;
    // One pass over the original characters, so the "~" of an escape is not escaped again: "a/b~c"
    // becomes "a~1b~0c".
    for (char ch : key) {
        if (ch == '~') out += "~0";
        else if (ch == '/') out += "~1";
        else out += ch;
    }
    return out;
}

}  // namespace ph
