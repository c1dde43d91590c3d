/*
 * Casts a segment through a Bullet world, with boxes hit by an exact slab test and other shapes
 * left to Bullet's own narrow phase. The broadphase hands candidate objects to a visitor, which
 * filters them through the caller's callback and picks a test by shape type. Hits reach that
 * callback directly or through small wrappers that correct the child index or the normal. The
 * callback's closest fraction is the shared state: lowering it prunes later tests, so each wrapper
 * copies it in and back out.
 */
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <cmath>

#include "engine/physics/bullet_internal.h"

namespace engine {

namespace {

/// Slab test of the segment from..to (in the box's frame) against a box of
/// half extents h; false when it misses or starts inside.
bool rayBox(const btVector3& from, const btVector3& to, const btVector3& h, btScalar& fraction, btVector3& normal) {
  // Fractions run from 0 at from to 1 at to. From (-3,0,0) to (1,0,0) with h = (1,1,1), x gives t1
  // = 2/4 = 0.5 and t2 = 4/4 = 1, so the hit is at 0.5 with normal (-1,0,0).
  const btVector3 d = to - from;
  btScalar enter = 0, exit = 1;
  int axis = -1;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    // A segment parallel to this slab never crosses its faces, and dividing by a tiny d could give
    // 0/0. It can only hit if it already lies between them.
    if (std::fabs(d[i]) < btScalar(1e-12)) {
      if (from[i] < -h[i] || from[i] > h[i]) return false;
      continue;
    }
    btScalar t1 = (-h[i] - from[i]) / d[i];
    btScalar t2 = (h[i] - from[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    // A positive t1 on one axis is enough to prove that the start lies outside the box.
    if (t1 > 0) inside = false;
    if (t1 > enter || axis < 0) {
      if (t1 > enter) {
        enter = t1;
        axis = i;
      }
    }
    // The segment must be within all three slabs at once, so the latest entry may not come after
    // the earliest exit. A box behind the start has a negative exit and fails here.
    exit = std::min(exit, t2);
    if (enter > exit) return false;
  }
  if (inside || axis < 0 || enter > 1) return false;
  fraction = enter;
  normal = btVector3(0, 0, 0);
  normal[axis] = d[axis] > 0 ? -1 : 1;
  return true;
}

/// Passes results on with the compound child index filled in.
struct ChildResult : btCollisionWorld::RayResultCallback {
  btCollisionWorld::RayResultCallback& inner;
  int index;
  ChildResult(btCollisionWorld::RayResultCallback& in, int i) : inner(in), index(i) {
    // Bullet reads the fraction and flags from the callback it is given, so the wrapper starts
    // with the caller's values.
    m_closestHitFraction = in.m_closestHitFraction;
    m_flags = in.m_flags;
  }
  // The whole object was already filtered in process, before this wrapper was made.
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    // Replaces a triangle index set by the child's own test. The info lives on this stack frame,
    // so the receiver must read it during the call and not keep the pointer.
    info.m_triangleIndex = index;
    r.m_localShapeInfo = &info;
    const btScalar f = inner.addSingleResult(r, normalInWorldSpace);
    m_closestHitFraction = inner.m_closestHitFraction;
    return f;
  }
};

/// Passes on hits of a scaled triangle mesh with their normals made right:
/// Bullet tests the ray against the unscaled mesh and turns that mesh's
/// normal by the rotation only, which tilts it under an uneven scale.
struct ScaledMeshResult : btCollisionWorld::RayResultCallback {
  btCollisionWorld::RayResultCallback& inner;
  btMatrix3x3 basis;
  btVector3 scaling;
  ScaledMeshResult(btCollisionWorld::RayResultCallback& in, const btMatrix3x3& b, const btVector3& s)
      : inner(in), basis(b), scaling(s) {
    m_closestHitFraction = in.m_closestHitFraction;
    m_flags = in.m_flags;
  }
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // The transpose undoes the basis because it is a pure rotation. With scaling (2,1,1), a normal
    // along (1,1,0) becomes (0.5,1,0), about (0.447,0.894,0) once normalised.
    const btVector3 unscaled = normalInWorldSpace ? basis.transpose() * r.m_hitNormalLocal : r.m_hitNormalLocal;
    // Normals map by the inverse transpose of the scaling: divide.
    const btVector3 local = unscaled / scaling;
    r.m_hitNormalLocal = normalInWorldSpace ? basis * local : local;
    if (r.m_hitNormalLocal.length2() > 0) r.m_hitNormalLocal.normalize();
    const btScalar f = inner.addSingleResult(r, normalInWorldSpace);
    m_closestHitFraction = inner.m_closestHitFraction;
    return f;
  }
};

// Visits the objects whose bounds the ray may cross. The two end points must differ, as the
// direction is normalised from their difference.
struct ExactRay : btBroadphaseRayCallback {
  btVector3 from, to;
  btTransform fromT, toT;
  btCollisionWorld::RayResultCallback& cb;

  ExactRay(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& c) : from(a), to(b), cb(c) {
    fromT.setIdentity();
    fromT.setOrigin(a);
    toT.setIdentity();
    toT.setOrigin(b);
    btVector3 dir = (b - a).normalized();
    for (int i = 0; i < 3; ++i) {
      // A zero component gets a huge inverse instead of a division by zero. The signs tell the
      // broadphase which side of a bounding box the ray meets first.
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // The length of the segment, which bounds the tree walk: 10 for a ray from (0,0,0) to
    // (0,0,10).
    m_lambda_max = dir.dot(b - a);
  }

  void box(const btCollisionObject* o, const btBoxShape& shape, const btTransform& xf, int child) {
    // The transform is rigid, so a fraction found in the box's frame holds in the world too; only
    // the normal has to be turned back.
    const btTransform inv = xf.inverse();
    btScalar fraction = 0;
    btVector3 n;
    if (!rayBox(inv * from, inv * to, shape.getHalfExtentsWithMargin(), fraction, n)) return;
    if (fraction > cb.m_closestHitFraction) return;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = child;
    // A child of -1 means a box that is no compound member, reported without shape info.
    btCollisionWorld::LocalRayResult r(o, child >= 0 ? &info : nullptr, xf.getBasis() * n, fraction);
    cb.addSingleResult(r, true);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // Nothing can be nearer than a hit at the very start.
    if (cb.m_closestHitFraction == btScalar(0)) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!cb.needsCollision(o->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    const btTransform& xf = o->getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      box(o, *static_cast<const btBoxShape*>(shape), xf, -1);
    } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* childShape = compound->getChildShape(i);
        // Children are walked here, not by Bullet, so that box children get the slab test as well.
        // A nested compound goes to Bullet whole, and its hits carry the index of the outer child.
        const btTransform childXf = xf * compound->getChildTransform(i);
        if (childShape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
          box(o, *static_cast<const btBoxShape*>(childShape), childXf, i);
        } else {
          ChildResult child(cb, i);
          btCollisionObjectWrapper wrap(nullptr, childShape, o, childXf, -1, i);
          btCollisionWorld::rayTestSingleInternal(fromT, toT, &wrap, child);
        }
      }
    } else if (shape->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
      ScaledMeshResult scaled(cb, xf.getBasis(), shape->getLocalScaling());
      btCollisionWorld::rayTestSingle(fromT, toT, o, shape, xf, scaled);
    } else {
      btCollisionWorld::rayTestSingle(fromT, toT, o, shape, xf, cb);
    }
    return true;
  }
};

}  // namespace

// Hits arrive in the order the broadphase finds them, not by distance, so a caller that wants them
// sorted does so itself. Candidates come from the stored bounding boxes, which must be current for
// moved objects.
void exactRayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb) {
  ExactRay ray(from, to, cb);
  world.getBroadphase()->rayTest(from, to, ray);
}

}  // namespace engine
