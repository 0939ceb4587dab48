// VertexHelper's quad writer against single AddUIVertexQuad calls: the same vertices, byte for
// byte, and the same indices, for a run small enough to stay in the caches and for one large
// enough to be streamed, appended after quads (and a lone vertex) already there.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "platform/engine/graphic.h"

namespace {

using namespace engine;

void MakeQuad(int q, UIVertex (&quad)[4]) {
    for (int k = 0; k < 4; ++k) {
        UIVertex& v = quad[k];
        v = UIVertex{};
        v.position = {static_cast<float>(q) + 0.25f * static_cast<float>(k), static_cast<float>(-q), static_cast<float>(k)};
        v.color = Color32(static_cast<uint8_t>(q), static_cast<uint8_t>(q >> 8), static_cast<uint8_t>(k), 255);
        v.uv0 = {static_cast<float>(k & 1), static_cast<float>(k >> 1), 0, 0};
        v.uv3 = {0, 0, 0, static_cast<float>(q % 7)};
    }
}

TEST(VertexHelperQuadWriter, WritesWhatSingleQuadsWouldInCacheAndStreamed) {
    const int streamed = static_cast<int>(VertexHelper::QuadWriter::kStreamBytes / (4 * sizeof(UIVertex))) + 3;
    for (const int quads : {0, 1, 37, streamed}) {
        for (const int before : {0, 2, 1}) {  // quads already there; 1 also adds a lone vertex
            VertexHelper expected, written;
            UIVertex quad[4];
            for (VertexHelper* vh : {&expected, &written}) {
                for (int q = 0; q < before; ++q) {
                    MakeQuad(-1 - q, quad);
                    vh->AddUIVertexQuad(quad);
                }
                if (before == 1) vh->AddVert(UIVertex{});
            }
            for (int q = 0; q < quads; ++q) {
                MakeQuad(q, quad);
                expected.AddUIVertexQuad(quad);
            }
            {
                VertexHelper::QuadWriter w(written, quads);
                for (int q = 0; q < quads; ++q) {
                    MakeQuad(q, quad);
                    w.Put(quad);
                }
            }
            ASSERT_EQ(written.currentVertCount(), expected.currentVertCount()) << quads << " " << before;
            const std::size_t bytes = expected.Vertices().size() * sizeof(UIVertex);
            EXPECT_TRUE(bytes == 0 || std::memcmp(written.Vertices().data(), expected.Vertices().data(), bytes) == 0)
                << quads << " " << before;
            EXPECT_EQ(written.Indices(), expected.Indices()) << quads << " " << before;
        }
    }
}

}  // namespace
