/*
 * Moves a light along the child markers with a single routine. Run() first dims every sprite, then
 * alternates between back and front, showing brightness through alpha. Sprites are looked up again
 * at each use, so a marker without one is reported and skipped while the timing carries on.
 */
#include "props/Trails.h"

namespace {

constexpr int kFront = 0;
constexpr int kBack = 1;
constexpr float kDim = 0.6f;
constexpr float kLit = 1.0f;

ph::Color withAlpha(ph::Color c, float a) { return {c.r, c.g, c.b, a}; }

}  // namespace

void Trails::onEnable() {
    // Each activation starts the chain over. Deactivation ended the previous run; switching the
    // behaviour off and on again did not, so end it here.
    stopRoutines("Trails");
    startRoutine("Trails", Run());
}

ph::SpriteRenderer* Trails::sprite(int marker, int side) {
    ph::Transform* m = transform().child(marker);
    ph::Transform* s = m ? m->child(side) : nullptr;
    ph::SpriteRenderer* r = s ? s->gameObject().getComponent<ph::SpriteRenderer>() : nullptr;
    // Reported only when the marker itself exists; a marker removed during the run just yields
    // null.
    if (!r && m) {
        const std::string what = "marker " + std::to_string(marker) + " ('" + m->gameObject().name() + "')";
        m_report.error(*this, what + std::to_string(side),
                       what + ": no SpriteRenderer on its " + (side == kFront ? "front" : "back") + " sprite (child " +
                           std::to_string(side) + ")");
    }
    return r;
}

void Trails::setColor(int marker, int side, ph::Color c, float alpha) {
    if (ph::SpriteRenderer* r = sprite(marker, side)) r->color = withAlpha(c, alpha);
}

ph::Routine Trails::Run() {
    const int markers = transform().childCount();
    for (int i = 0; i < markers; ++i) {
        ph::SpriteRenderer* front = sprite(i, kFront);
        ph::Color c = front ? front->color : ph::Color::white();
        setColor(i, kFront, c, kDim);
        setColor(i, kBack, c, kDim);
    }
    // With no markers the routine ends here instead of stepping through absent children.
    if (markers == 0) co_return;

    int k = 0;
    ph::SpriteRenderer* first = sprite(k, kFront);
    // The lit colour travels with the light: every marker it passes takes it on.
    ph::Color lit = first ? first->color : ph::Color::white();
    setColor(k, kFront, lit, kLit);
    co_await ph::seconds(time);
    // Each turn lights the back of marker k, then the front of the next, and lasts 2 × time: three
    // markers at 0.3 s make a lap of 1.8 s.
    for (;;) {
        setColor(k, kFront, lit, kDim);
        setColor(k, kBack, lit, kLit);
        ++k;
        co_await ph::seconds(time);

        // k has already moved on, so k - 1 is the marker whose back was lit. This must come before
        // the wrap, after which k - 1 would be -1.
        setColor(k - 1, kBack, lit, kDim);
        // The count is read afresh, so markers added or removed during the run are respected.
        if (k >= transform().childCount()) k = 0;
        setColor(k, kFront, lit, kLit);
        setColor(k, kBack, lit, kDim);

        if (ph::SpriteRenderer* front = sprite(k, kFront)) lit = front->color;
        setColor(k, kFront, lit, kLit);
        co_await ph::seconds(time);
    }
}

PH_REGISTER_TYPE(Trails, "Trails", ph::Behaviour) { t.field("time", &Trails::time); }
