/*
 * Turns the UI state of a world into one list of textured triangles and sends it to GL at the end
 * of the frame. draw() resets the shared geometry, lets the marker, canvas and stick passes append
 * to it, and ends in flush(), which uploads fresh glyph rows, then the vertices, and issues one
 * call per run. Shapes come out in the order they were appended, so later ones cover earlier ones.
 * A shape must select its texture through use() before it adds vertices. Label layouts survive
 * between frames in a cache, while the camera and world pointers serve a single frame. drawText()
 * is a frame of its own through the same geometry and flush().
 */
#include "platform/render/hud/HudPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/gfx/Camera.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"

namespace ph {

namespace {

// Maps pixels to clip space: on a screen 1920 wide, x = 960 gives 960 / 1920 * 2 - 1 = 0, the
// middle, and x = 0 gives -1, the left edge.
const char* const kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The atlas holds coverage in red; sprites hold colour.
const char* const kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uCoverage;
out vec4 outColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    outColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Only alpha is scaled, because the blend in flush() multiplies the colour by alpha itself;
// scaling both would darken what fades.
Color faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// Markers and the stick are sized for a 1080-pixel-high screen and scale with it.
float hudUnit(Vec2 screen) { return std::max(screen.y, 1.0f) / 1080.0f; }

constexpr Color kMarkerColor{1.0f, 0.82f, 0.25f, 0.95f};

}  // namespace

// Needs a current GL context. A shader that does not build is logged and leaves the object usable:
// flush() then returns without drawing.
HudPainter::HudPainter(RenderContext& context) : m_context(context) {
    std::string error;
    m_program = gl::Program::build("hud", kVertex, kFragment, error);
    if (!m_program) Log::error(error);
    m_screenUniform = m_program ? m_program.uniform("uScreen") : -1;
    m_coverageUniform = m_program ? m_program.uniform("uCoverage") : -1;
    if (m_program) {
        // Uniform values go to the program in use, so it is bound before its sampler is pointed at
        // unit 0, the unit flush() binds its textures to.
        m_program.use();
        m_program.sampler("uTexture", 0);
    }
    m_vao = gl::makeVertexArray();
    m_vbo = gl::makeBuffer();
    // The vertex array records each attribute's format together with the buffer bound at that
    // moment, so both are bound before the pointers are set.
    glBindVertexArray(m_vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo.id());
    const GLsizei stride = sizeof(hud::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(hud::Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(hud::Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised: the shader reads a byte of 255 as 1.0, which keeps a colour at four bytes per
    // vertex.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(hud::Vertex, r)));
    glBindVertexArray(0);

    text::GlyphAtlas& atlas = m_fonts.atlas();
    m_atlasTexture = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, m_atlasTexture.id());
    // Atlas rows are single bytes with no padding. The default alignment of 4 would skew the
    // picture for a width that is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size(), atlas.size(), 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels());
    // The default minifying filter expects mipmaps. The atlas has one level only, and without this
    // line the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    int y0 = 0, y1 = 0;
    atlas.takeDirtyRows(y0, y1);  // all of it is up already

    // A sampler object overrides the parameters stored in a texture without changing them, so a
    // sprite's file can be shared with other users. Its mipmapped filter needs sprite textures to
    // have their full chain of levels.
    glGenSamplers(1, &m_spriteSampler);
    glSamplerParameteri(m_spriteSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(m_spriteSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(m_spriteSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_spriteSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

HudPainter::~HudPainter() {
    // The sampler is a plain GL name without an owning wrapper, so it is freed by hand, with the
    // context still current.
    if (m_spriteSampler) glDeleteSamplers(1, &m_spriteSampler);
}

// ---- The frame --------------------------------------------------------------------------------

void HudPainter::draw(World& world, const FrameTarget& target) {
    // The canvases lay out on the input's screen, which the client keeps at the target's size.
    m_screen = Input::screenSize();
    m_world = &world;
    m_sceneGathered = false;
    m_geometry.clear();
    // Done before any text is laid out: queued glyphs hold atlas coordinates, and emptying the
    // atlas in mid-frame would leave them pointing at other glyphs.
    m_fonts.atlas().clearIfFull();
    drawNavigationMarkers();
    // A canvas starts its tree with its own screen rectangle and scale at full alpha. As a root it
    // skips the layout and local scale steps that its descendants go through.
    if (auto* ui = world.findSystem<UISystem>())
        for (Canvas* c : ui->canvasesInDrawOrder()) drawTree(c->gameObject(), {c->screenRect(), c->scaleFactor(), 1.0f}, true);
    drawStick(world);
    flush(m_screen);
    m_world = nullptr;
    // Labels that were not drawn this frame are gone or hidden; their layouts go too.
    std::erase_if(m_labels, [&](const auto& entry) { return entry.second.lastFrame != m_frame; });
    // Advanced after the sweep, which compares against the number that drawLabel() stamped during
    // this frame.
    ++m_frame;
}

// Draws an object's widgets, then its children over them. The node is a copy, so what an object
// changes reaches its own subtree and not its siblings.
void HudPainter::drawTree(const GameObject& o, const Node& parent, bool root) {
    if (!o.activeInHierarchy()) return;
    // An object without a Rect keeps its parent's rectangle and passes it on to its children.
    Node n = parent;
    const Transform& tr = o.transform();
    if (!root)
        if (auto* rect = o.getComponent<Rect>()) {
            Vec3 ls = tr.localScale();
            n.rect = rect->layout(parent.rect, parent.scale, {ls.x, ls.y});
        }
    if (!root) {
        // A widget scaled to nothing shows nothing, its children included: a closed pop-up
        // keeps its children's own sizes otherwise, and its text would still be drawn.
        Vec3 ls = tr.localScale();
        // Shrink multiplies down the tree: 0.5 inside 0.5 gives 0.25. The absolute value keeps
        // mirrored widgets visible. It sizes text only, as the local scale has already gone into
        // the rectangle.
        n.shrink *= std::min(std::abs(ls.x), std::abs(ls.y));
        if (n.shrink < 1e-3f) return;
    }
    const auto& comps = o.components();
    // Groups are gathered before anything is drawn, so a group also fades widgets listed ahead of
    // it on the same object. Nested groups multiply.
    for (size_t i = 1; i < comps.size(); ++i)
        if (auto* g = dynamic_cast<const CanvasGroup*>(comps[i].get()); g && g->enabled()) n.alpha *= g->alpha;
    if (n.alpha <= 0) return;  // nothing of it shows
    for (size_t i = 1; i < comps.size(); ++i) {
        const Component* c = comps[i].get();
        if (auto* image = dynamic_cast<const Image*>(c)) {
            if (image->enabled()) drawImage(o, *image, n.rect, n.alpha);
        } else if (auto* label = dynamic_cast<const Text*>(c)) {
            // Text takes the shrink as part of its scale, so letters follow a panel that is
            // popping open. Rich labels come through this branch too.
            if (label->enabled()) drawLabel(*label, n.rect, n.scale * n.shrink, n.alpha);
        } else if (auto* slider = dynamic_cast<const Slider*>(c)) {
            if (slider->enabled()) drawSlider(o, *slider, n.rect, n.alpha);
        } else if (auto* map = dynamic_cast<const Minimap*>(c)) {
            if (map->enabled()) drawMinimap(*map, n.rect, n.alpha);
        }
    }
    for (const Transform* child : tr.children()) drawTree(child->gameObject(), n, false);
}

// ---- Widgets ----------------------------------------------------------------------------------

void HudPainter::spriteOrSolid(const SpriteRef& sprite) {
    // Selects the texture for the next shape but adds none. Without a sprite the caller must aim
    // its texture coordinates at the atlas's solid texel, or the shape would show glyphs.
    if (const Sprite* s = sprite.get()) {
        const GlTexture& t = m_context.textures().file(s->file);
        m_geometry.use(t.id, false);
    } else {
        m_geometry.use(m_atlasTexture.id(), true);
    }
}

void HudPainter::drawImage(const GameObject& o, const Image& image, const ScreenRect& rect, float alpha) {
    Color c = image.color;
    // A button tints the picture on its own object by its state.
    if (auto* b = o.getComponent<Button>(); b && b->enabled()) {
        Color tint = b->normalColor;
        // Disabled wins over pressed, and pressed over normal. A group further up can disable a
        // button whose own flag is on.
        if (!b->interactable || !UISystem::groupsAllowInteraction(o)) {
            tint = b->disabledColor;
        } else if (m_world) {
            if (auto* ui = m_world->findSystem<UISystem>(); ui && ui->isPressed(o)) tint = b->pressedColor;
        }
        c = times(c, tint);
    }
    c = faded(c, alpha);
    if (c.a <= 0) return;
    ScreenRect r = rect;
    hud::UvRect uv;
    const Sprite* s = image.sprite.get();
    spriteOrSolid(image.sprite);
    if (!s) {
        // Both corners are the same texel, so the whole shape samples one spot of the atlas and
        // comes out in plain colour.
        Vec2 t = m_fonts.atlas().solidTexel();
        uv = {t, t};
    } else if (image.preserveAspect && s->width > 0 && s->height > 0) {
        Vec2 size = r.size();
        float aspect = float(s->width) / float(s->height);
        // The largest size of the sprite's proportions that fits the box. A 200 by 100 sprite in a
        // 300 by 100 box: 3 is above 2, so the height rules and the picture is 200 by 100,
        // centred.
        Vec2 fit = size.x / size.y > aspect ? Vec2{size.y * aspect, size.y} : Vec2{size.x, size.x / aspect};
        Vec2 c0 = r.center() - fit * 0.5f;
        r = {c0, c0 + fit};
    }
    // The fill is cut from the fitted rectangle, so with the aspect preserved the amount counts
    // along the picture and not along its box.
    if (image.type == ImageType::Filled)
        m_geometry.filled(r, uv, c, image.fillMethod, image.fillOrigin, image.fillClockwise, image.fillAmount);
    else
        m_geometry.rect(r, uv, c);
}

// Lays the text out only when something that shapes it has changed, and otherwise reuses the quads
// of an earlier frame.
void HudPainter::drawLabel(const Text& label, const ScreenRect& r, float scale, float alpha) {
    if (label.text.empty() || label.fontSize <= 0) return;
    uint64_t generation = m_fonts.atlas().generation();
    bool rich = dynamic_cast<const RichText*>(&label) != nullptr;
    // A new label gets an empty entry here. Its text differs from the label's, which is not empty
    // at this point, so the first pass lays it out. The key serves as an identity and is not read
    // through.
    CachedLabel& c = m_labels[&label];
    // Colour belongs to the comparison because the quads carry it. The group alpha does not:
    // glyphs() applies it while drawing, so a fading panel causes no new layouts. Any new input of
    // the layout must be added here and stored below.
    if (c.text != label.text || c.fontSize != label.fontSize || c.floor != label.floorSize() || c.scale != scale ||
        !(c.rect == r) || c.alignment != label.alignment || !(c.color == label.color) || c.rich != rich ||
        c.atlasGeneration != generation) {
        // Fitted to its box first: a text too long for it at its size shrinks (to its floor).
        text::LabelFit f = text::fitLabel(m_fonts, label, label.text, r, scale);
        text::layoutText(m_fonts, label.text, f.rich, f.style, f.fit.markupScale, f.box, c.layout);
        c.text = label.text;
        c.fontSize = label.fontSize;
        c.floor = label.floorSize();
        c.scale = scale;
        c.rect = r;
        c.alignment = label.alignment;
        c.color = label.color;
        c.rich = rich;
        // A glyph the full atlas could not take is missing from this layout: lay it out again
        // once the atlas has started over.
        c.atlasGeneration = m_fonts.atlas().full() ? 0 : generation;
    }
    // Stamped on cache hits as well, otherwise draw() would drop the layout at the end of the
    // frame.
    c.lastFrame = m_frame;
    // The backing hugs the laid-out text, not the label's box, and goes in first so that the
    // glyphs lie over it.
    if (label.hasBacking() && c.layout.lines > 0) {
        Vec2 pad{label.backingPadding * scale, label.backingPadding * scale};
        solid({c.layout.bounds.min - pad, c.layout.bounds.max + pad}, faded(label.backing, alpha));
    }
    glyphs(c.layout, alpha);
}

void HudPainter::glyphs(const text::TextLayout& layout, float alpha) {
    m_geometry.use(m_atlasTexture.id(), true);
    for (const text::GlyphQuad& q : layout.quads) {
        // The atlas's v runs down: the glyph's top row is uvMin.y.
        const Vec2 uv[4] = {{q.uvMin.x, q.uvMax.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMax.x, q.uvMin.y}, q.uvMin};
        m_geometry.quad(q.corner, uv, faded(q.color, alpha));
    }
}

void HudPainter::solid(const ScreenRect& r, Color c) {
    m_geometry.use(m_atlasTexture.id(), true);
    Vec2 t = m_fonts.atlas().solidTexel();
    m_geometry.rect(r, {t, t}, c);
}

void HudPainter::disc(Vec2 centre, float radius, Color c) {
    m_geometry.use(m_atlasTexture.id(), true);
    // The atlas holds a picture of a disc, so a circle costs one quad and stays in the same run as
    // text and panels. Its v runs down as for glyphs, hence the swapped y values.
    const text::GlyphAtlas& a = m_fonts.atlas();
    Vec2 d{radius, radius};
    m_geometry.rect({centre - d, centre + d}, {{a.discMin().x, a.discMax().y}, {a.discMax().x, a.discMin().y}}, c);
}

void HudPainter::drawSlider(const GameObject& o, const Slider& slider, const ScreenRect& r, float alpha) {
    // An image on the slider's object is its track; without one it draws its own.
    if (!o.getComponent<Image>()) solid(r, faded(slider.backgroundColor, alpha));
    float w = r.size().x, h = r.size().y;
    // The handle's centre and the end of the fill: for a track from x = 100, 200 wide, a value of
    // 0.25 gives 150.
    float x = r.min.x + w * slider.normalizedValue();
    if (x > r.min.x) solid({r.min, {x, r.max.y}}, faded(slider.fillColor, alpha));
    // The handle is what a finger takes: greyed out when it cannot move.
    Color handle = slider.isInteractable() ? slider.handleColor : times(slider.handleColor, {0.78f, 0.78f, 0.78f, 0.5f});
    // The handle is wider than the track is high: a track of 40 pixels gets a disc 56 across,
    // which overhangs it at both ends of the range.
    if (handle.a > 0) disc({x, r.center().y}, h * 0.7f, faded(handle, alpha));
}

// ---- The radar and the markers ----------------------------------------------------------------

void HudPainter::gatherScene(World& world) {
    if (m_sceneGathered) return;
    // Set before the search, so a scene without a suitable camera is not searched again in the
    // same frame.
    m_sceneGathered = true;
    m_camera = nullptr;
    // What the player sees: the full-screen camera drawn last.
    world.forEachObject([&](GameObject& o) {
        const Camera* cam = o.getComponent<Camera>();
        // Cameras that cover part of the screen are passed over. At equal depth the one visited
        // later wins.
        if (cam && cam->enabled() && o.activeInHierarchy() && cam->rect.coversScreen() &&
            (!m_camera || cam->depth >= m_camera->depth))
            m_camera = cam;
    });
}

void HudPainter::drawMinimap(const Minimap& map, const ScreenRect& r, float alpha) {
    if (!m_world) return;
    const Transform* centre = map.center.get();
    // A map without a centre of its own follows the player's camera.
    if (!centre) {
        gatherScene(*m_world);
        if (m_camera) centre = &m_camera->transform();
    }
    Vec2 mid = r.center();
    float radius = std::min(r.size().x, r.size().y) * 0.5f;
    if (radius <= 0) return;
    disc(mid, radius, faded(map.backgroundColor, alpha));
    // The backdrop is already in, so a map with nothing to centre on still shows as an empty disc.
    if (!centre) return;
    Vec3 fwd = centre->forward();
    fwd.y = 0;
    float fl = std::sqrt(fwd.x * fwd.x + fwd.z * fwd.z);
    // The map turns with the horizontal heading. Looking straight up or down leaves none, and
    // dividing by its length would fail, so +z stands in.
    fwd = fl > 1e-5f ? Vec3{fwd.x / fl, 0, fwd.z / fl} : Vec3{0, 0, 1};
    Vec3 right{fwd.z, 0, -fwd.x};
    Vec3 here = centre->position();
    float range = map.range > 0 ? map.range : 20.0f;
    auto* ui = m_world->findSystem<UISystem>();
    for (const auto& ref : ui ? ui->minimapMarkers() : std::vector<Ref<MinimapMarker>>{}) {
        const MinimapMarker* m = ref.get();
        if (!m || !m->active || !m->isActiveAndEnabled()) continue;
        Vec3 d = m->transform().position() - here;
        // The offset in the viewer's frame, x to the right and y ahead. With a range of 20, a
        // marker 10 m straight ahead becomes (0, 0.5) after the division: halfway up from the
        // centre.
        Vec2 p{d.x * right.x + d.z * right.z, d.x * fwd.x + d.z * fwd.z};
        p = p * (1.0f / range);
        float len = p.length();
        float dot = radius * 0.08f;
        // Markers out of range wait at the rim, in their direction.
        float limit = 1.0f - dot / radius;
        // The limit is 1 - 0.08 = 0.92 of the radius, so a plain dot at the rim still lies wholly
        // inside. A marker at twice the range has length 2 and is scaled by 0.46 to land there.
        if (len > limit) p = p * (limit / len);
        Vec2 at = mid + p * radius;
        Color c = faded(m->color, alpha);
        if (m->icon.get()) {
            spriteOrSolid(m->icon);
            m_geometry.rect({at - Vec2{dot, dot} * 1.5f, at + Vec2{dot, dot} * 1.5f}, {}, c);
        } else {
            disc(at, dot, c);
        }
    }
    // The player, facing up.
    float s = radius * 0.1f;
    const Vec2 tri[3] = {{mid.x, mid.y + s}, {mid.x - s * 0.7f, mid.y - s * 0.6f}, {mid.x + s * 0.7f, mid.y - s * 0.6f}};
    Vec2 t = m_fonts.atlas().solidTexel();
    const Vec2 uv[3] = {t, t, t};
    // Selected again because the last marker may have left an icon's texture in use.
    m_geometry.use(m_atlasTexture.id(), true);
    m_geometry.triangle(tri, uv, faded(Color::white(), alpha));
}

void HudPainter::drawNavigationMarkers() {
    auto* ui = m_world->findSystem<UISystem>();
    if (!ui) return;
    bool any = false;
    // The camera search visits the world's objects, so it is skipped unless some marker will be
    // drawn.
    for (const auto& ref : ui->navigationMarkers()) any |= ref && ref->isActiveAndEnabled();
    if (!any) return;
    gatherScene(*m_world);
    if (!m_camera) return;
    float aspect = m_screen.x / std::max(m_screen.y, 1.0f);
    Mat4 proj = m_camera->projection(aspect), view = m_camera->view();
    float unit = hudUnit(m_screen);
    float size = 36.0f * unit, margin = 48.0f * unit;
    Vec2 t = m_fonts.atlas().solidTexel();
    const Vec2 uv[3] = {t, t, t};
    for (const auto& ref : ui->navigationMarkers()) {
        const NavigationMarker* m = ref.get();
        if (!m || !m->isActiveAndEnabled()) continue;
        Vec3 v = view.transformPoint(m->transform().position());
        // Keeps the division finite for points at or behind the camera. Their projected position
        // means nothing, and the tests on v.z below keep it from being used.
        float w = std::max(v.z, 1e-4f);
        // Uses just the two diagonal scales of the projection and divides by depth, which fits a
        // perspective view centred on its axis.
        Vec2 ndc{proj.m[0][0] * v.x / w, proj.m[1][1] * v.y / w};
        Vec2 at{(ndc.x + 1) * 0.5f * m_screen.x, (ndc.y + 1) * 0.5f * m_screen.y};
        ScreenRect inner{{margin, margin}, {m_screen.x - margin, m_screen.y - margin}};
        // The border is inset by the margin, so a spot that is visible but close to the edge
        // already gets the arrow.
        bool onScreen = v.z > 0 && inner.contains(at);
        if (onScreen) {
            if (m->icon.get()) {
                spriteOrSolid(m->icon);
                m_geometry.rect({at - Vec2{size, size} * 0.5f, at + Vec2{size, size} * 0.5f}, {}, kMarkerColor);
            } else {
                // A pointer hanging just above the spot.
                const Vec2 tri[3] = {at, {at.x - size * 0.45f, at.y + size * 0.8f}, {at.x + size * 0.45f, at.y + size * 0.8f}};
                m_geometry.use(m_atlasTexture.id(), true);
                m_geometry.triangle(tri, uv, kMarkerColor);
            }
            continue;
        }
        // Off the screen: an arrow on the border, pointing the way. Behind the player it sits
        // on the side to turn towards.
        Vec2 mid = m_screen * 0.5f;
        Vec2 dir = v.z > 0 ? at - mid : Vec2{v.x >= 0 ? 1.0f : -1.0f, 0};
        float len = dir.length();
        dir = len > 1e-3f ? dir * (1.0f / len) : Vec2{1, 0};
        Vec2 half = inner.size() * 0.5f;
        // The distance along the direction to the nearer border. At 1920 by 1080 the half size is
        // (912, 492); for (0.6, 0.8) the sides are 1520 away and the top 615, so the tip sits on
        // the top edge. The huge value rules out an axis the arrow runs parallel to.
        float k = std::min(std::fabs(dir.x) > 1e-5f ? half.x / std::fabs(dir.x) : 1e9f,
                           std::fabs(dir.y) > 1e-5f ? half.y / std::fabs(dir.y) : 1e9f);
        Vec2 tip = mid + dir * k;
        Vec2 side{-dir.y, dir.x};
        // The base lies towards the screen's middle, so the arrow stays inside the border
        // whichever way it points.
        Vec2 back = tip - dir * size;
        const Vec2 tri[3] = {tip, back + side * (size * 0.5f), back - side * (size * 0.5f)};
        m_geometry.use(m_atlasTexture.id(), true);
        m_geometry.triangle(tri, uv, kMarkerColor);
    }
}

void HudPainter::drawStick(World& world) {
    auto* controls = world.findSystem<ControlsSystem>();
    if (!controls) return;
    ControlsSystem::StickView v = controls->stickView();
    if (!v.active) return;
    // The knob goes in after the base to lie over it. Both positions are used as screen pixels
    // without canvas scaling.
    disc(v.origin, v.radius, {1, 1, 1, 0.18f});
    disc(v.knob, v.radius * 0.45f, {1, 1, 1, 0.5f});
}

// ---- Text for others --------------------------------------------------------------------------

void HudPainter::drawText(const FrameTarget& target, Vec2 topLeft, float pixelHeight, Color color, std::string_view s) {
    if (s.empty() || pixelHeight <= 0) return;
    m_screen = {float(target.width), float(target.height)};
    // Throws away whatever is queued, so this must not be called while draw() is building its
    // frame.
    m_geometry.clear();
    text::TextStyle style;
    style.face = text::Face::Mono;
    // DejaVu's lines are about 1.17 em apart.
    style.size = pixelHeight / 1.17f;
    style.color = color;
    // The caller measures down from the top and the geometry up from the bottom: 20 pixels down on
    // a 1080-pixel screen is y = 1060.
    float top = m_screen.y - topLeft.y;
    // The box reaches a million pixels past the text's start downwards and past the right edge, so
    // its size does not constrain the text.
    text::TextBox box{{{topLeft.x, top - 1e6f}, {m_screen.x + 1e6f, top}}, TextAnchor::UpperLeft, false, false};
    text::layoutText(m_fonts, s, false, style, 1.0f, box, m_layout);
    glyphs(m_layout, 1.0f);
    flush(m_screen);
}

// ---- GL ---------------------------------------------------------------------------------------

void HudPainter::flush(Vec2 screen) {
    // Nothing is cleared on this path; draw() and drawText() empty the geometry themselves before
    // they add to it.
    if (m_geometry.empty() || !m_program) return;
    text::GlyphAtlas& atlas = m_fonts.atlas();
    glActiveTexture(GL_TEXTURE0);
    // Layout may have added glyphs since the last upload, and they must reach the texture before
    // the calls that sample them. The end row is exclusive: rows 64 to 96 send 32 rows, starting
    // 64 rows into the pixels.
    if (int y0 = 0, y1 = 0; atlas.takeDirtyRows(y0, y1)) {
        glBindTexture(GL_TEXTURE_2D, m_atlasTexture.id());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, atlas.size(), y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.pixels() + size_t(y0) * size_t(atlas.size()));
    }
    // Order alone decides what covers what, so depth plays no part. These switches and the
    // blending stay as set here: code that draws afterwards must set what it needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it accumulates as coverage: 0.5 over 0.5 gives 0.75, where
    // the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_program.use();
    glUniform2f(m_screenUniform, std::max(screen.x, 1.0f), std::max(screen.y, 1.0f));
    glBindVertexArray(m_vao.id());
    // The vertex array does not remember this binding, and the upload below goes to whichever
    // buffer is bound.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo.id());
    const auto& verts = m_geometry.vertices();
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(hud::Vertex)), verts.data(), GL_STREAM_DRAW);
    for (const hud::Batch& b : m_geometry.batches()) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        // Sampler 0 means the texture's own parameters, which the constructor set for the atlas.
        glBindSampler(0, b.coverage ? 0 : m_spriteSampler);
        glUniform1i(m_coverageUniform, b.coverage ? 1 : 0);
        m_context.drawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
    }
    // A sampler left on unit 0 would override the filtering and wrapping of textures others bind
    // there.
    glBindSampler(0, 0);
    glBindVertexArray(0);
    // Clearing the depth buffer obeys this mask too, so leaving it off would make a later depth
    // clear do nothing.
    glDepthMask(GL_TRUE);
    m_geometry.clear();
}

// Runs during static initialisation and stores only a factory. The painter itself is made later,
// since its constructor needs GL.
static const bool registered = registerCanvasPainter(
    [](RenderContext& ctx) -> std::unique_ptr<CanvasPainter> { return std::make_unique<HudPainter>(ctx); });

}  // namespace ph
