#include "platform/ui/TextRoutes.h"

namespace ph {

namespace {

struct Listing {
    std::type_index type;
    TextRoutes::Lister fn;
};
struct OpLabel {
    std::type_index type;
    std::string op;
    TextRoutes::LabelOf fn;
};

std::vector<Listing>& listers() {
    static std::vector<Listing> l;
    return l;
}
std::vector<OpLabel>& operations() {
    static std::vector<OpLabel> l;
    return l;
}

// A label shows what its own setText is given.
const bool registered = [] {
    TextRoutes::addOperation<Text>("setText", [](const Text& t) { return &t; });
    return true;
}();

// `t` is, or derives from, the registered type of a C++ class (false when it has none).
bool isA(const TypeInfo& t, std::type_index cpp) {
    const TypeInfo* want = types().find(cpp);
    return want && t.isA(*want);
}

}  // namespace

void TextRoutes::add(std::type_index type, Lister fn) { listers().push_back({type, std::move(fn)}); }

void TextRoutes::addOp(std::type_index type, std::string op, LabelOf fn) {
    operations().push_back({type, std::move(op), std::move(fn)});
}

void TextRoutes::textsOf(const Component& c, std::vector<TextUse>& out) {
    const TypeInfo* t = c.typeInfo();
    if (!t) return;
    for (const Listing& l : listers())
        if (isA(*t, l.type)) l.fn(c, out);
}

const Text* TextRoutes::labelOf(const Component& receiver, std::string_view op) {
    const TypeInfo* t = receiver.typeInfo();
    if (!t) return nullptr;
    for (const OpLabel& o : operations())
        if (o.op == op && isA(*t, o.type)) return o.fn(receiver);
    return nullptr;
}

}  // namespace ph
