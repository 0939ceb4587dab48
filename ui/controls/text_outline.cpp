/*
 * Rewrites a text's triangles as the canvas rebuilds them, so that shaders have room outside each
 * glyph to draw an outline or gradient. TextOutline works on the mesh in ModifyMesh and on the
 * material in GetModifiedMaterial, and both need the same OutlineWidth. OutLinePlus works on whole
 * quads and writes its shader values from ModifyMesh, so a vertex rebuild refreshes them too.
 * Enabling or disabling either effect only marks the graphic dirty; the rebuild does the work, and
 * each hook returns early while its component is inactive.
 */
#include "ui/controls/text_outline.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/asset.h"
#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/font.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/shader_channels.h"
#include "platform/engine/sprite_atlas.h"

using namespace engine;

namespace {

constexpr const char* kOutlineShader = "UI/TextOutline";

Vector2 XY(Vector3 v) { return {v.x, v.y}; }
Vector2 XY(Vector4 v) { return {v.x, v.y}; }
Vector2 Sub(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
float Len(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// Unit direction. Edges up to 1e-5 long give the zero vector, so a collapsed edge never divides by
// zero and never looks horizontal to the caller.
Vector2 Dir(Vector2 v) {
    const float l = Len(v);
    return l > 1e-5f ? Vector2{v.x / l, v.y / l} : Vector2{0, 0};
}
// Recognised by a substring of the shader name; null counts as no outline material, which lets
// callers pass a failed lookup straight in.
bool IsOutlineMaterial(const Material* m) { return m != nullptr && m->shaderName.find("TextOutline") != std::string::npos; }

void DirtyGraphic(UIBehaviour* effect, bool material) {
    if (Graphic* g = effect->GetComponent<Graphic>()) {
        g->SetVerticesDirty();
        if (material) g->SetMaterialDirty();
    }
}

}  // namespace

// ---- TextOutline ----

std::vector<UIVertex>& TextOutline::m_VetexList() {
    static std::vector<UIVertex> list;  // one mesh modification at a time (main thread)
    return list;
}

Vector2 TextOutline::_Min(Vector2 a, Vector2 b, Vector2 c) { return {_Min(a.x, b.x, c.x), _Min(a.y, b.y, c.y)}; }
Vector2 TextOutline::_Max(Vector2 a, Vector2 b, Vector2 c) { return {_Max(a.x, b.x, c.x), _Max(a.y, b.y, c.y)}; }
float TextOutline::_Min(float a, float b, float c) { return std::min(std::min(a, b), c); }
float TextOutline::_Max(float a, float b, float c) { return std::max(std::max(a, b), c); }

// Unpacks the mesh into a triangle stream, edits that and rebuilds the mesh from it. The Clear
// matters: without it the untouched triangles would stay and be drawn beside the widened ones.
void TextOutline::ModifyMesh(VertexHelper& vh) {
    if (!IsActiveAndEnabled()) return;
    std::vector<UIVertex>& list = m_VetexList();
    vh.GetUIVertexStream(list);
    _ProcessVertices(list);
    vh.Clear();
    vh.AddUIVertexTriangleStream(list);
}

void TextOutline::_ProcessVertices(std::vector<UIVertex>& verts) const {
    const std::size_t count = verts.size();
    for (std::size_t i = 0; i + 3 <= count; i += 3) {
        UIVertex &v1 = verts[i], &v2 = verts[i + 1], &v3 = verts[i + 2];
        // Positions and UVs are copied before any vertex moves. v1 to v3 are references into the
        // list, so the edges and the UV rectangle must come from these copies and not from
        // half-moved corners.
        const Vector2 p1 = XY(v1.position), p2 = XY(v2.position), p3 = XY(v3.position);
        const Vector2 t1 = XY(v1.uv0), t2 = XY(v2.uv0), t3 = XY(v3.uv0);
        const Vector2 lo = _Min(p1, p2, p3), hi = _Max(p1, p2, p3);
        // The centre of the bounding box, not the centroid: both triangles of an upright quad get
        // the same centre, so the corners they share move alike and the quad does not split along
        // its diagonal.
        const Vector2 center{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
        const Vector2 e12 = Sub(p2, p1), e23 = Sub(p3, p2);
        Vector2 triX, triY, uvX, uvY;
        // Takes the more horizontal of the two edges as the x edge and the other as the y edge,
        // each with its matching UV change. For (0,10), (10,10), (10,0) the first edge is (10,0)
        // and the second (0,-10), so the first becomes triX.
        if (std::abs(Dir(e12).x) > std::abs(Dir(e23).x)) {
            triX = e12, triY = e23, uvX = Sub(t2, t1), uvY = Sub(t3, t2);
        } else {
            triX = e23, triY = e12, uvX = Sub(t3, t2), uvY = Sub(t2, t1);
        }
        const Vector2 uvMin = _Min(t1, t2, t3), uvMax = _Max(t1, t2, t3);
        for (UIVertex* v : {&v1, &v2, &v3}) _SetNewPosAndUV(*v, OutlineWidth, center, triX, triY, uvX, uvY, uvMin, uvMax);
    }
}

// An edge of no length (a glyph quad of no width, as tags get) moves no UV along it: its term is 0
// rather than 0 / 0.
void TextOutline::_SetNewPosAndUV(UIVertex& v, float w, Vector2 c, Vector2 triX, Vector2 triY, Vector2 uvX, Vector2 uvY,
                                  Vector2 uvMin, Vector2 uvMax) const {
    // Each corner moves away from the centre by w on both axes; a coordinate equal to the centre's
    // moves in the negative direction.
    const float dx = c.x < v.position.x ? w : -w;
    const float dy = c.y < v.position.y ? w : -w;
    v.position.x += dx;
    v.position.y += dy;
    const float sx = triX.x > 0 ? 1.f : -1.f, sy = triY.y > 0 ? 1.f : -1.f;
    const float lx = Len(triX), ly = Len(triY);
    // Signed share of the edge length that the corner moved, applied to the UV change along that
    // edge. With w 2, the corner (10,10) of a 10 by 10 quad and triX (10,0), kx is 0.2, so a uvX
    // of (0.1,0) adds 0.02 to u. With triY (0,-10), sy is -1 and ky is -0.2, and a uvY of (0,-0.1)
    // adds 0.02 to v. The texture therefore keeps its scale while the quad grows.
    const float kx = lx > 0 ? dx * sx / lx : 0.f, ky = ly > 0 ? dy * sy / ly : 0.f;
    v.uv0.x += uvX.x * kx + uvY.x * ky;
    v.uv0.y += uvX.y * kx + uvY.y * ky;
    // The rectangle from before the widening, the same for all three vertices, so it stays
    // constant across the triangle when interpolated.
    v.uv1 = {uvMin.x, uvMin.y, 0, 0};
    v.uv2 = {uvMax.x, uvMax.y, 0, 0};
}

// Runs on each material rebuild of an active outline, because uv1 and uv2 carry the glyph
// rectangle to the shader. Without a graphic or a canvas it does nothing.
void TextOutline::SetShaderChannels() {
    Graphic* g = GetComponent<Graphic>();
    if (Canvas* c = g ? g->canvas() : nullptr) AddAdditionalShaderChannels(*c, TexCoord1 | TexCoord2);
}

// Reuses the outline material already in the renderer's first slot, so repeated rebuilds do not
// create a new one each time; otherwise it makes one from the shader. Nothing is copied from
// baseMaterial, which is only the fallback.
std::shared_ptr<Material> TextOutline::GetModifiedMaterial(const std::shared_ptr<Material>& baseMaterial) {
    if (!IsActiveAndEnabled()) return baseMaterial;
    SetShaderChannels();
    std::shared_ptr<Material> m;
    Graphic* g = GetComponent<Graphic>();
    CanvasRenderer* r = g ? g->canvasRendererIfAny() : nullptr;
    if (Material* current = r && r->materialCount() > 0 ? r->GetMaterial(0) : nullptr; IsOutlineMaterial(current))
        m = std::static_pointer_cast<Material>(current->shared_from_this());
    if (!m)
        if (const Shader* shader = Shader::Find(kOutlineShader)) m = std::make_shared<Material>(*shader);
    // Also catches a null m, when the shader was not found; the text is then drawn with its base
    // material.
    if (!IsOutlineMaterial(m.get())) return baseMaterial;
    SetMaterialColor(*m, "_OutlineColor", OutlineColor);
    // Height 1080 is the reference: a width of 2 is sent as 4 at height 2160 and as 1 at 540. The
    // mesh offset uses the unscaled width.
    m->SetFloat("_OutlineWidth", OutlineWidth * (static_cast<float>(Screen::Height()) / 1080.f));
    return m;
}

void TextOutline::OnEnable() {
    UIBehaviour::OnEnable();
    DirtyGraphic(this, true);
}

void TextOutline::OnDisable() {
    Graphic* g = GetComponent<Graphic>();
    // Only an outline material is replaced; any other material in the slot stays where it is.
    if (CanvasRenderer* r = g ? g->canvasRendererIfAny() : nullptr; r && r->materialCount() > 0 && IsOutlineMaterial(r->GetMaterial(0)))
        r->SetMaterial(Graphic::defaultGraphicMaterial(), 0);
    UIBehaviour::OnDisable();
    DirtyGraphic(this, true);
}

// ---- OutLinePlus ----

Text* OutLinePlus::Target() {
    // The lookup is kept once it succeeds; without a Text on the object the result is null and the
    // next call looks again.
    if (!target) target = Ref<Text>(GetComponent<Text>());
    return target.Get();
}

// Writes into the material object itself, so texts that share that material also share these
// values, and the last writer wins.
void OutLinePlus::getMat() {
    Text* t = Target();
    if (t == nullptr || !t->font) return;
    // The text's own material; the shared default one is left alone.
    const std::shared_ptr<Material> m = t->material();
    if (!m || m == Graphic::defaultGraphicMaterial()) return;
    // "_size" is the size of one texel: a 512 by 256 texture gives (1/512, 1/256). Without a font
    // material or a texture with a real size it keeps its earlier value, which also avoids
    // dividing by zero.
    if (Font* f = t->font.get(); f->material)
        if (const auto* tex = dynamic_cast<const Texture2D*>(f->mainTexture()); tex && tex->width > 0 && tex->height > 0)
            m->SetVector("_size", {1.f / static_cast<float>(tex->width), 1.f / static_cast<float>(tex->height), 0, 0});
    m->SetFloat("_Offset", Size);
    SetMaterialColor(*m, "_ColorT", TextColorTop);
    SetMaterialColor(*m, "_ColorB", TextColorBottom);
    SetMaterialColor(*m, "_OutLineColorT", LineColorTop);
    SetMaterialColor(*m, "_OutLineColorB", LineColorBottom);
}

void OutLinePlus::Start() {
    UIBehaviour::Start();
    Text* t = Target();
    // This is the same default material that getMat refuses to write to, so such a text never
    // receives the gradient values.
    if (t != nullptr && t->material() == Graphic::defaultGraphicMaterial())
        Console::LogWarning("Text组件必须使用配套的CustomFont Shader材质球");
}

void OutLinePlus::OnEnable() {
    UIBehaviour::OnEnable();
    // Dirtying the vertices is enough: the rebuild calls ModifyMesh, which calls getMat.
    DirtyGraphic(this, false);
}

void OutLinePlus::OnDisable() {
    UIBehaviour::OnDisable();
    DirtyGraphic(this, false);
}

void OutLinePlus::ModifyMesh(VertexHelper& vh) {
    if (!IsActiveAndEnabled()) return;
    getMat();
    const int vc = vh.currentVertCount();
    if (vc == 0) return;
    UIVertex q[4];
    vh.PopulateUIVertex(q[0], 0);
    const Vector4 f = q[0].uv0;
    // The first vertex alone decides: with its uv0 practically zero the whole mesh is left
    // unchanged, though the material values are already written.
    if (f.x * f.x + f.y * f.y + f.z * f.z + f.w * f.w < 1e-10f) return;
    const Vector4 corner[4] = {{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}};
    // Handles whole quads of four consecutive vertices. With 10 vertices m takes 0 and 1, and
    // vertices 8 and 9 stay as they are.
    for (int m = 0; 4 * m + 3 < vc; ++m) {
        for (int k = 0; k < 4; ++k) vh.PopulateUIVertex(q[k], 4 * m + k);
        const Vector3 c{(q[0].position.x + q[1].position.x) / 2, (q[0].position.y + q[2].position.y) / 2, 0};
        Vector2 base, opposite, A, B;
        // Equal v at the first two corners means the top or bottom edge of the quad also runs
        // along u in the texture. Otherwise the glyph lies turned there, and the rectangle is read
        // starting from corner 2. The comparison is exact.
        if (q[0].uv0.y == q[1].uv0.y) {
            base = XY(q[0].uv0), opposite = {q[1].uv0.x, q[2].uv0.y}, A = XY(q[0].uv0), B = XY(q[2].uv0);
        } else {
            base = XY(q[2].uv0), opposite = {q[1].uv0.x, q[3].uv0.y}, A = XY(q[2].uv0), B = XY(q[0].uv0);
        }
        // The glyph's texture centre: midway between the two corners, whichever way up the glyph
        // lies in its texture.
        const Vector2 u{(base.x + opposite.x) / 2, (base.y + opposite.y) / 2};
        for (int k = 0; k < 4; ++k) {
            UIVertex& v = q[k];
            // Scaling by 1.5 about the centre: a quad from x 0 to 20 becomes -5 to 25. UVs scale
            // by the same factor, so the glyph keeps its size on screen and gains a margin. A and
            // B were copied earlier and still hold the unscaled rectangle.
            v.position = {c.x + (v.position.x - c.x) * 1.5f, c.y + (v.position.y - c.y) * 1.5f, c.z + (v.position.z - c.z) * 1.5f};
            v.uv0 = {u.x + (v.uv0.x - u.x) * 1.5f, u.y + (v.uv0.y - u.y) * 1.5f, 0, 0};
            v.tangent = {A.x, A.y, B.x, B.y};
            v.uv1 = corner[k];
            vh.SetUIVertex(v, 4 * m + k);
        }
    }
}
