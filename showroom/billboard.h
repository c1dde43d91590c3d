#pragma once
// Callouts of the exploded view: small UI panels, each pinned every frame to
// the screen point of one part of the car, that slide into place while they
// fade in.
//
//   BillBoardEngine  holds the target nodes and hands them over once
//   BillBoard        the panel on the canvas: one callout per target
//   BillBoardItem    one callout

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

/// The parts that get callouts, raised to the panel on the first frame.
class BillBoardEngine : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Node>> billBoardTfs;  // the targets, in callout order; set in the scene

  void OnFirstFrame() override;

  static void describe(engine::Describer<BillBoardEngine>& d) {
    d.name("BillBoardEngine").inherits<engine::Behaviour>().field("billBoardTfs", &BillBoardEngine::billBoardTfs);
  }
};

/// One callout: a label, a fade over the whole panel and an inner node that
/// slides. Hidden after its first frame until the first show.
class BillBoardItem : public engine::Behaviour {
 public:
  engine::Ref<engine::CanvasGroup> canvasGroup;  // fades the whole callout; set in the scene
  engine::Ref<engine::Text> uiText;              // the callout's label; set in the scene
  engine::Ref<engine::Node> rearrangeTransform;  // inner node that slides; first child of cacheTransform if unset
  engine::Ref<engine::Node> cacheTransform;      // node whose UI rect is placed on the screen; own node if unset

  /// Shows (forward) or hides the callout after a random delay.
  void TweenAnim(bool forward);
  /// Places the callout at a screen point (pixels from the lower-left
  /// corner, z the depth in front of the camera), on a canvas laid out for
  /// a reference width of 1920.
  void SetPosition(engine::Vec3 localpositon);

  void OnFirstFrame() override;

  static void describe(engine::Describer<BillBoardItem>& d) {
    d.name("BillBoardItem")
        .inherits<engine::Behaviour>()
        .field("canvasGroup", &BillBoardItem::canvasGroup)
        .field("uiText", &BillBoardItem::uiText)
        .field("rearrangeTransform", &BillBoardItem::rearrangeTransform)
        .field("cacheTransform", &BillBoardItem::cacheTransform)
        .operation("TweenAnim", &BillBoardItem::TweenAnim);
  }

 private:
  void applyDefaults();

  float locaPositonY = 60;  // local height of the inner node while hidden, canvas units
  float delayRange = 0.5f;  // longest random start delay, seconds
  float duration = 0.5f;    // fade and slide time, seconds
};

/// The panel that owns the callouts. Subscribes on creation, so the target
/// list raised on BillBoardEngine's first frame finds it listening.
class BillBoard : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> itemObject;  // the callout template (carries a BillBoardItem); set in the scene

  /// Handler of BillBoardEvent's target list: makes one callout per target.
  void SetBillBoardTarget(const std::vector<engine::Ref<engine::Node>>& targetTfs);
  /// Handler of BillBoardEvent's show event: shows or hides every callout.
  void ShowBillBoard(bool show);
  /// Pins every callout to its target's screen point.
  void SetPosition();

  /// The callout text for a target: its object's name less every "Billboard_".
  static std::string LabelOf(std::string_view objectName);

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  static void describe(engine::Describer<BillBoard>& d) {
    d.name("BillBoard")
        .inherits<engine::Behaviour>()
        .field("itemObject", &BillBoard::itemObject)
        .operation("ShowBillBoard", &BillBoard::ShowBillBoard)
        .operation("SetPosition", &BillBoard::SetPosition);
  }

 private:
  engine::Ref<engine::Node> cacheTransform;                // own node: parent of all callouts
  std::vector<engine::Ref<engine::Node>> targetTfs;        // the targets received
  std::vector<engine::Ref<BillBoardItem>> billBoardItems;  // callout i belongs to target i
  int count = 0;
  bool showBillBoard = true;  // while true, callouts follow their targets every frame
};
