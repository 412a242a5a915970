/*
 * Turns tagged label text into styled runs in one pass from left to right. The open tags are kept
 * in the order they were opened; each tag recognised first ends the run before it, then changes
 * that list, and the style is rebuilt from the whole list. The plain text is made by joining the
 * same runs, so both readings agree on what is markup. Runs are views into the caller's text,
 * which has to outlive them.
 */
#include "platform/ui/RichMarkup.h"

#include <cmath>
#include <string_view>

#include "platform/core/Numbers.h"

namespace ph {

namespace {

enum class Tag { Bold, Italic, Underline, Strike, Color, Size, None };

Tag tagNamed(std::string_view name) {
    if (name == "b") return Tag::Bold;
    if (name == "i") return Tag::Italic;
    if (name == "u") return Tag::Underline;
    if (name == "s") return Tag::Strike;
    if (name == "color") return Tag::Color;
    if (name == "size") return Tag::Size;
    return Tag::None;
}

struct Open {
    Tag tag;
    bool valid;  // the value could be read; an unreadable one changes nothing
    Color color;
    float size;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

bool parseSize(std::string_view v, float& out) {
    v = unquote(v);
    float f = 0;
    // Zero is refused because a span's size of 0 already means the label's own size. On failure
    // `out` keeps its value.
    if (!parseNumber(v, f) || !std::isfinite(f) || f <= 0) return false;
    out = f;
    return true;
}

// Folds the tags from the oldest to the newest, so the innermost colour or size wins. An
// unreadable one is skipped and leaves the outer value in force: size=x inside size=20 still gives
// 20.
RichSpan styleOf(const std::vector<Open>& open) {
    RichSpan s;
    for (const Open& o : open) {
        if (!o.valid) continue;
        switch (o.tag) {
            case Tag::Bold: s.bold = true; break;
            case Tag::Italic: s.italic = true; break;
            case Tag::Color:
                s.hasColor = true;
                s.color = o.color;
                break;
            case Tag::Size: s.size = o.size; break;
            default: break;
        }
    }
    return s;
}

}  // namespace

bool parseMarkupColor(std::string_view v, Color& out) {
    v = unquote(v);
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        int digits[8];
        // Checked before the loop, which keeps its writes inside digits[8].
        if (v.size() != 3 && v.size() != 4 && v.size() != 6 && v.size() != 8) return false;
        for (size_t i = 0; i < v.size(); ++i)
            if ((digits[i] = hexDigit(v[i])) < 0) return false;
        // Alpha starts at 1, so the forms with three or six digits come out opaque.
        float c[4] = {1, 1, 1, 1};
        bool shortForm = v.size() <= 4;
        size_t n = shortForm ? v.size() : v.size() / 2;
        // A short digit stands for itself doubled, hence the 17: "8" gives 8 * 17 = 136, the same
        // as "88" (8 * 16 + 8).
        for (size_t i = 0; i < n; ++i)
            c[i] = shortForm ? float(digits[i] * 17) / 255.0f : float(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    static const struct {
        const char* name;
        Color color;
    } named[] = {
        {"black", {0, 0, 0, 1}},        {"white", {1, 1, 1, 1}},          {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},     {"blue", {0, 0, 1, 1}},           {"yellow", {1, 1, 0, 1}},
        {"orange", {1, 0.647f, 0, 1}},  {"purple", {0.5f, 0, 0.5f, 1}},   {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
    };
    for (auto& n : named)
        if (v == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

void parseRichText(std::string_view text, std::vector<RichSpan>& out) {
    out.clear();
    std::vector<Open> open;
    RichSpan style;
    size_t runStart = 0;
    // Uses the style in force before the tag, so it has to run before `style` is rebuilt.
    auto flush = [&](size_t end) {
        if (end <= runStart) return;
        RichSpan s = style;
        s.text = text.substr(runStart, end - runStart);
        out.push_back(s);
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        size_t close = text.find('>', i);
        if (close == std::string_view::npos) break;
        std::string_view inner = text.substr(i + 1, close - i - 1);
        bool closing = !inner.empty() && inner[0] == '/';
        if (closing) inner.remove_prefix(1);
        size_t eq = inner.find('=');
        Tag tag = tagNamed(inner.substr(0, eq));
        if (tag == Tag::None) {
            // Steps over the '<' alone, so a real tag that starts before the same '>' is still
            // found.
            ++i;
            continue;
        }
        flush(i);
        if (closing) {
            for (auto it = open.rbegin(); it != open.rend(); ++it)
                if (it->tag == tag) {
                    // A reverse iterator's base() is one element further on, so next(it).base() is
                    // the match itself. Tags opened after it stay open.
                    open.erase(std::next(it).base());
                    break;
                }
        } else {
            Open o{tag, true, {}, 0};
            std::string_view value = eq == std::string_view::npos ? std::string_view{} : inner.substr(eq + 1);
            if (tag == Tag::Color) o.valid = parseMarkupColor(value, o.color);
            if (tag == Tag::Size) o.valid = parseSize(value, o.size);
            // An unreadable tag is kept as well, so its closing tag removes it and not an outer
            // one of the same name.
            open.push_back(o);
        }
        style = styleOf(open);
        i = close + 1;
        runStart = i;
    }
    flush(text.size());
}

std::string stripRichText(std::string_view text) {
    std::vector<RichSpan> spans;
    parseRichText(text, spans);
    std::string out;
    out.reserve(text.size());
    for (auto& s : spans) out += s.text;
    return out;
}

}  // namespace ph
