// SpriteGraphic: the companion graphic of VelTextIncSprites that draws the inline sprites of its
// text. It holds a list of UI vertices (every four one sprite quad, in the companion's own space)
// handed over by the text, and draws them with the sheet texture of its SpriteAsset. The sprite
// sheet records and the two plain text-plus records live here as well.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/type_of.h"
#include "platform/engine/asset.h"
#include "platform/engine/graphic.h"
#include "platform/engine/object.h"
#include "platform/engine/value_types.h"

// One sprite of a sheet: `rect` in texture pixels, x and y from the texture's lower left corner.
struct SpriteAssetInfo {
    int ID = 0;
    std::string name;
    engine::Vector2 pivot;
    engine::Rect rect;
    std::shared_ptr<engine::Sprite> sprite;
};

// A sprite sheet made in the editor: the sheet texture and its sprites.
class SpriteAsset final : public engine::Object {
public:
    std::shared_ptr<engine::Texture2D> texSource;
    std::vector<SpriteAssetInfo> listSpriteInfo;
    // The first sprite whose name equals `name` (ordinal), none when the sheet has no such sprite.
    const SpriteAssetInfo* Find(std::string_view name) const;
};

// One quad tag of a text: its first unit and length in the drawn text, its name and size.
struct TextPlusDataSpriteInfo {
    TextPlusDataSpriteInfo() = default;
    TextPlusDataSpriteInfo(int index_, int length_, std::string name_, int size_)
        : index(index_), length(length_), name(std::move(name_)), size(size_) {}
    int index = 0;
    int length = 0;
    std::string name;
    int size = 0;
};

enum class TextPlusDataType { Text = 0, Material = 1 };

struct TextPlusDataMaterialInfo {
    TextPlusDataMaterialInfo() = default;
    TextPlusDataMaterialInfo(int index_, int length_, int id_, int size_, int x_, int y_, int width_, int height_)
        : index(index_), length(length_), id(id_), size(size_), x(x_), y(y_), width(width_), height(height_) {}
    int index = 0, length = 0, id = 0, size = 0, x = 0, y = 0, width = 0, height = 0;
};

struct TextPlusData {
    TextPlusData() = default;
    TextPlusData(TextPlusDataType type_, std::string value_, TextPlusDataMaterialInfo info)
        : type(type_), value(std::move(value_)), materialInfo(info) {}
    TextPlusDataType type = TextPlusDataType::Text;
    std::string value;
    TextPlusDataMaterialInfo materialInfo;
};

class SpriteGraphic : public engine::MaskableGraphic {
public:
    std::shared_ptr<SpriteAsset> m_spriteAsset;  // the sheet drawn with

    // Stores the quads to draw and clears _fillEmpty. The companion is marked for a mesh rebuild
    // (rebuilt at once when the canvas is rebuilding graphics right now, as the text is then).
    void updateFBV(const std::vector<engine::UIVertex>& vertices);
    void updateFBVEmpty();  // sets _fillEmpty: draw nothing
    bool fillEmpty() const { return _fillEmpty; }
    const std::vector<engine::UIVertex>& spriteUiVertices() const { return _spriteUiVertices; }

    // The sheet's texture when both exist, else the engine's white texture.
    engine::Object* mainTexture() const override;
    // Clears the mesh; unless _fillEmpty, every four held vertices one quad (0-1-2, 2-3-0).
    void OnPopulateMesh(engine::VertexHelper& vh) override;

protected:
    // Fills a vertex helper of its own: the text hands the sprites over while the shared one of
    // the canvas holds the text's mesh.
    void UpdateGeometry() override;
    // Forces the rect to cover its parent: position zero, no rotation, scale one, pivot (0, 1),
    // anchors (0, 0) to (1, 1), size delta zero.
    void OnRectTransformDimensionsChange() override;

private:
    bool _fillEmpty = true;
    std::vector<engine::UIVertex> _spriteUiVertices;
    engine::VertexHelper vh_;
};
QN_TYPE(SpriteGraphic, engine::Behaviour)
