// A chain of markers that lights up one sprite after another, front then back of each marker,
// and wraps round to the first marker for as long as the chain is active. The object's children
// are the markers; each marker's first two children carry its front and back sprites.
#pragma once

#include "platform/core/Core.h"
#include "platform/gfx/Renderer.h"
#include "platform/core/SceneChecks.h"

class Trails : public ph::Behaviour {
public:
    // Seconds each sprite stays lit.
    float time = 0.3f;

    void onEnable() override;

private:
    ph::Routine Run();
    ph::SpriteRenderer* sprite(int marker, int side);
    void setColor(int marker, int side, ph::Color c, float alpha);
    ph::ReportOnce m_report;
};
