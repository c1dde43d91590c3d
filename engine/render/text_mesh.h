#pragma once
// Text drawn in the 3D world (labels on the showroom's UI panels). Only the
// data: the renderer lays the glyphs out from the font atlas.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace engine {

/// Which point of the text block sits at the node's origin (the same names as the UI text anchors).
enum class TextMeshAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
/// How lines line up with each other.
enum class TextMeshAlignment { Left, Center, Right };

template <>
struct EnumNames<TextMeshAnchor> {
  static constexpr std::array<std::pair<std::string_view, TextMeshAnchor>, 9> values{{
      {"UpperLeft", TextMeshAnchor::UpperLeft},
      {"UpperCenter", TextMeshAnchor::UpperCenter},
      {"UpperRight", TextMeshAnchor::UpperRight},
      {"MiddleLeft", TextMeshAnchor::MiddleLeft},
      {"MiddleCenter", TextMeshAnchor::MiddleCenter},
      {"MiddleRight", TextMeshAnchor::MiddleRight},
      {"LowerLeft", TextMeshAnchor::LowerLeft},
      {"LowerCenter", TextMeshAnchor::LowerCenter},
      {"LowerRight", TextMeshAnchor::LowerRight},
  }};
};
template <>
struct EnumNames<TextMeshAlignment> {
  static constexpr std::array<std::pair<std::string_view, TextMeshAlignment>, 3> values{{
      {"Left", TextMeshAlignment::Left},
      {"Center", TextMeshAlignment::Center},
      {"Right", TextMeshAlignment::Right},
  }};
};

/// A block of text in the node's XY plane, facing -Z like a quad. A line of
/// height fontSize * characterSize / 10 world units before the node's scale.
class TextMesh : public Component {
 public:
  std::string text;  // UTF-8; '\n' breaks lines
  Color color = Color::white();
  float characterSize = 1.0f;
  int fontSize = 13;  // pixels of the glyphs in the atlas
  float lineSpacing = 1.0f;
  TextMeshAnchor anchor = TextMeshAnchor::UpperLeft;
  TextMeshAlignment alignment = TextMeshAlignment::Left;
  std::string font;  // content name of the font; empty: the built-in one

  /// Every text mesh on an active object, in the order they became active.
  static const std::vector<TextMesh*>& all();

  ~TextMesh() override;
  void OnEnable() override;
  void OnDisable() override;

  static void describe(Describer<TextMesh>& d) {
    d.name("TextMesh")
        .inherits<Component>()
        .field("text", &TextMesh::text)
        .field("color", &TextMesh::color)
        .field("characterSize", &TextMesh::characterSize)
        .field("fontSize", &TextMesh::fontSize)
        .field("lineSpacing", &TextMesh::lineSpacing)
        .field("anchor", &TextMesh::anchor)
        .field("alignment", &TextMesh::alignment)
        .field("font", &TextMesh::font);
  }
};

}  // namespace engine
