// Draws the HUD over the 3D view: the navigation markers, then every canvas in draw order
// (images by sprite or colour and filled by their fill amount, plain and rich labels, buttons
// tinted by their state, sliders, the radar, groups fading their subtree), then the floating
// stick under the finger that steers. Layout comes from the UI itself (the same rectangles the
// pointer routing hits), scaled from each canvas's reference resolution to the screen.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/CanvasPainter.h"
#include "platform/render/hud/HudGeometry.h"
#include "platform/ui/text/TextLayout.h"

namespace ph {

class Camera;
class GameObject;

class HudPainter final : public CanvasPainter {
public:
    explicit HudPainter(RenderContext& context);
    ~HudPainter() override;

    void draw(World& world, const FrameTarget& target) override;
    void drawText(const FrameTarget& target, Vec2 topLeft, float pixelHeight, Color color, std::string_view text) override;

    text::Fonts& fonts() { return m_fonts; }

private:
    struct Node {
        ScreenRect rect;
        float scale;
        float alpha;
        float shrink = 1.0f;  // the transforms' own scale down the tree (a panel popping open)
    };
    void drawTree(const GameObject& o, const Node& parent, bool root);
    void drawImage(const GameObject& o, const Image& image, const ScreenRect& r, float alpha);
    void drawLabel(const Text& label, const ScreenRect& r, float scale, float alpha);
    void drawSlider(const GameObject& o, const Slider& slider, const ScreenRect& r, float alpha);
    void drawMinimap(const Minimap& map, const ScreenRect& r, float alpha);
    void drawNavigationMarkers();
    void drawStick(World& world);
    void disc(Vec2 centre, float radius, Color c);
    void solid(const ScreenRect& r, Color c);
    void glyphs(const text::TextLayout& layout, float alpha);
    void spriteOrSolid(const SpriteRef& sprite);
    // Finds the camera the player looks through, and the markers, once per frame when needed.
    void gatherScene(World& world);
    void flush(Vec2 screen);

    RenderContext& m_context;
    gl::Program m_program;
    GLint m_screenUniform = -1, m_coverageUniform = -1;
    gl::VertexArray m_vao;
    gl::Buffer m_vbo;
    gl::Texture m_atlasTexture;
    // Sprites are sampled clamped to their edges, whatever the 3D view set on their texture.
    GLuint m_spriteSampler = 0;
    text::Fonts m_fonts;
    hud::Geometry m_geometry;
    text::TextLayout m_layout;
    // Labels laid out in earlier frames, kept while their inputs stay the same: most of the
    // HUD's text does not change from one frame to the next.
    struct CachedLabel {
        std::string text;
        int fontSize = 0;
        float floor = 0, scale = 0;
        ScreenRect rect;
        TextAnchor alignment = TextAnchor::UpperLeft;
        Color color;
        bool rich = false;
        uint64_t atlasGeneration = 0;
        uint64_t lastFrame = 0;
        text::TextLayout layout;
    };
    std::unordered_map<const Text*, CachedLabel> m_labels;
    uint64_t m_frame = 0;
    Vec2 m_screen;

    // This frame's scene facts the HUD needs.
    const Camera* m_camera = nullptr;
    std::vector<const NavigationMarker*> m_navMarkers;
    std::vector<const MinimapMarker*> m_mapMarkers;
    bool m_sceneGathered = false;
    World* m_world = nullptr;
};

}  // namespace ph
