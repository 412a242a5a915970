// Where the game's texts are shown, for the content check that measures every text the game may
// put in a label against that label's box. A label's own text is found by itself; a text written
// into a label while the game runs is found through what writes it:
//  - a call of a scene's or a timeline's event list to an operation that takes a string and
//    shows it in a label: a label's own `setText`, or an operation registered here (a manager's
//    dialogue line, typed into its label);
//  - a behaviour's own texts, by type: a level's task texts in the task panel, a door's hint in
//    the help line, a line its code writes (registered beside the behaviour).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Registry.h"
#include "platform/ui/Widgets.h"

namespace ph {

struct TextUse {
    const Text* label = nullptr;
    std::string text;
    // Where the text is written, below its component ("/LevelTasks/3"); empty for code's own.
    std::string where;
};

class TextRoutes {
public:
    // The texts a component of a registered type shows, with the labels they go to. A label the
    // component does not reach (a reference not set) is left out: the scene's own checks say so.
    using Lister = std::function<void(const Component& c, std::vector<TextUse>& out)>;
    // The label a receiver of a string operation shows it in.
    using LabelOf = std::function<const Text*(const Component& receiver)>;

    template <class T> static void addTexts(std::function<void(const T&, std::vector<TextUse>&)> fn) {
        add(typeid(T), [fn](const Component& c, std::vector<TextUse>& out) { fn(static_cast<const T&>(c), out); });
    }
    template <class T> static void addOperation(std::string op, std::function<const Text*(const T&)> fn) {
        addOp(typeid(T), std::move(op), [fn](const Component& c) { return fn(static_cast<const T&>(c)); });
    }

    // What `c` shows by its type (and its base types).
    static void textsOf(const Component& c, std::vector<TextUse>& out);
    // The label `op` of `receiver` shows its string in; null when it shows none.
    static const Text* labelOf(const Component& receiver, std::string_view op);

    // The first component of type T in the scene of `near`, for a behaviour whose code writes
    // into another one's label (the dialogue manager's).
    template <class T> static const T* find(const Component& near) {
        const Scene* s = near.gameObject().scene();
        if (!s) return nullptr;
        for (auto& o : s->objects())
            if (o)
                if (const T* c = o->getComponent<T>()) return c;
        return nullptr;
    }

private:
    // By C++ type: registrations run before the types are registered, and are looked up later.
    static void add(std::type_index type, Lister fn);
    static void addOp(std::type_index type, std::string op, LabelOf fn);
};

}  // namespace ph
