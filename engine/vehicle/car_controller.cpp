#include "engine/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/bullet_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;
// Turns rad/s into revolutions per minute: 100 rad/s is about 955 rpm.
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * kPi);
// Friction coefficient of a road tyre at stiffness 1.
constexpr float kTyreGrip = 1.2f;
// A little rolling resistance so a coasting car comes to rest.
constexpr float kRollingResistanceTorque = 40.0f;
// The steering limit reaches its full effect at this speed.
constexpr float kSteeringLimitFullSpeedKmh = 120.0f;
// Gearbox for the shown engine speed: ratios, final drive, shift points.
constexpr std::array<float, 6> kGearRatios{3.6f, 2.3f, 1.6f, 1.2f, 0.95f, 0.78f};
constexpr float kFinalDrive = 3.4f;
constexpr float kIdleRpm = 800;
constexpr float kMaxRpm = 7000;
// The gap between the two shift points keeps the gearbox from hunting. The widest step, first to
// second at 6200 rpm, lands at 6200 × 2.3 / 3.6 = 3961, still above the shift-down point.
constexpr float kShiftUpRpm = 6200;
constexpr float kShiftDownRpm = 2800;

// Bullet's wheel accessors and setters are calls into the library, a dozen
// per step; its wheel array is public, and the setters only store.
btWheelInfo& wheelInfo(btRaycastVehicle& v, int i) { return v.m_wheelInfo[i]; }

}  // namespace

/// Casts the wheel rays of one car: everything solid except the car itself.
class VehicleRaycaster : public btVehicleRaycaster {
 public:
  VehicleRaycaster(PhysicsWorld& w, RigidBody& car) : world_(w), car_(car) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& a, const btVector3& b, const btCollisionObject* c)
          : ClosestRayResultCallback(a, b), chassis(c) {}
      const btCollisionObject* chassis;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!o->hasContactResponse()) return false;  // triggers and query-only meshes
        if (o->getUserIndex() == kTagNone) return false;
        // What else belongs to the car (its triggers, its concave meshes)
        // takes no contact: of what is left, only the car's own body is its.
        return o != chassis;
      }
    };
    Callback cb(from, to, car_.bulletBody());
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on large floors
    btDiscreteDynamicsWorld* w = world_.bulletWorld();
    if (!w) return nullptr;
    exactRayTest(*w, from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  PhysicsWorld& world_;
  RigidBody& car_;
};

CarController::CarController() = default;

CarController::~CarController() { dropVehicle(); }

// The values stay in force until the next call. Negative throttle brakes a car rolling forward and
// reverses a stopped one.
void CarController::setInput(float throttle, float steer, float brake) {
  throttleIn_ = std::clamp(throttle, -1.0f, 1.0f);
  steerIn_ = std::clamp(steer, -1.0f, 1.0f);
  brakeIn_ = std::clamp(brake, 0.0f, 1.0f);
}

WheelCollider* CarController::wheel(int i) const {
  switch (i) {
    case FL: return wheelFL.get();
    case FR: return wheelFR.get();
    case RL: return wheelRL.get();
    case RR: return wheelRR.get();
    default: return nullptr;
  }
}

float CarController::wheelSlip(int i) const {
  const WheelCollider* w = wheel(i);
  return w ? w->slip() : 0.0f;
}

bool CarController::driven(int i) const {
  switch (driveType) {
    case DriveType::FrontWheelDrive: return i == FL || i == FR;
    case DriveType::RearWheelDrive: return i == RL || i == RR;
    case DriveType::AllWheelDrive: return true;
  }
  return false;
}

// Fills only empty references, so wheels and a body assigned beforehand are kept. It runs again on
// every build attempt, which lets parts added later be found.
void CarController::findParts() {
  if (!body_) body_ = object().getComponentInParent<RigidBody>();
  Ref<WheelCollider>* slots[4] = {&wheelFL, &wheelFR, &wheelRL, &wheelRR};
  static constexpr const char* kNames[4] = {"FL", "FR", "RL", "RR"};
  for (int i = 0; i < 4; ++i) {
    if (*slots[i]) continue;
    object().walkSubtree(true, [&](const SceneObject& o) {
      if (o.name != kNames[i]) return true;
      if (auto* w = o.getComponent<WheelCollider>()) {
        slots[i]->reset(w);
        return false;
      }
      return true;
    });
  }
}

// Reports missing parts once, here; build() fails silently because it is retried every step.
void CarController::OnFirstFrame() {
  findParts();
  if (!body_) Log::errorf("CarController on \"{}\": no RigidBody on the car", object().name);
  for (int i = 0; i < 4; ++i)
    if (!wheel(i)) Log::errorf("CarController on \"{}\": wheel {} not found", object().name, i);
}

void CarController::OnDisable() { dropVehicle(); }

// The order matters: the world holds the vehicle as an action and the vehicle holds the raycaster,
// so each user goes before what it uses. A second call finds only nulls and does nothing.
void CarController::dropVehicle() {
  if (vehicle_ && world_) world_->removeAction(*vehicle_);
  vehicle_.reset();
  raycaster_.reset();
  world_ = nullptr;
}

// Returns false while a part, the world or the Bullet body is missing, and the next physics step
// tries again. The checks come before the vehicle is created, so a failed attempt leaves none half
// built.
bool CarController::build() {
  findParts();
  RigidBody* rb = body_.get();
  if (!rb || !rb->world()) return false;
  for (int i = 0; i < 4; ++i)
    if (!wheel(i)) return false;
  PhysicsWorld& w = *rb->world();
  w.sync();
  btRigidBody* chassis = rb->bulletBody();
  if (!chassis) return false;

  world_ = &w;
  raycaster_ = std::make_unique<VehicleRaycaster>(w, *rb);
  btRaycastVehicle::btVehicleTuning tuning;
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster_.get());
  // Axis indices for right, up and forward: x, y and z.
  vehicle_->setCoordinateSystem(0, 1, 2);
  const Node& car = rb->node();
  const Quat inv = inverse(car.rotation());
  for (int i = 0; i < 4; ++i) {
    WheelCollider& wc = *wheel(i);
    // The mount is taken from the wheel node only once. placeWheelNodes() later moves that node
    // with the suspension, so measuring again on a rebuild would shift the mount.
    if (!wc.mounted_) {
      const Vec3 centre = inv * (wc.node().transformPoint(wc.center) - car.position());
      // Puts the authored wheel centre at mid-travel: with a suspension distance of 0.2 the mount
      // sits 0.1 above it.
      wc.mount_ = centre + Vec3::up() * (wc.suspensionDistance * 0.5f);
      wc.mounted_ = true;
    }
    // Axle along -x makes Bullet's forward +z, the engine's forward.
    vehicle_->addWheel(toBt(wc.mount_ - rb->centerOfMass()), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                       wc.suspensionDistance, wc.radius, tuning, i == FL || i == FR);
  }
  // The callback captures this controller, so the action has to be removed before the controller
  // is destroyed.
  w.addAction(*vehicle_, *rb, [this] {
    // The body went away: so does the vehicle (the world already removed it).
    vehicle_.reset();
    raycaster_.reset();
    world_ = nullptr;
  });
  return true;
}

void CarController::readResults(float dt, const Wheels& wheels) {
  if (!vehicle_) return;
  const float spinDecay = std::exp(-dt * 8.0f);  // a free wheel's spin fades
  for (int i = 0; i < 4; ++i) {
    WheelCollider* wc = wheels[static_cast<std::size_t>(i)];
    const btWheelInfo& info = wheelInfo(*vehicle_, i);
    wc->grounded_ = info.m_raycastInfo.m_isInContact;
    const float skid = std::clamp(1.0f - info.m_skidInfo, 0.0f, 1.0f);
    wc->slip_ = wc->grounded_ ? std::max(skid, forwardSlip_[static_cast<std::size_t>(i)]) : 0.0f;
    const float rest = std::max(info.m_suspensionRestLength1, 1e-3f);
    wc->compression_ =
        wc->grounded_ ? std::clamp(1.0f - info.m_raycastInfo.m_suspensionLength / rest, 0.0f, 1.0f) : 0.0f;
    // A sliding driven wheel spins up with the torque the ground can't take.
    const float inertia = std::max(0.5f * wc->mass * wc->radius * wc->radius, 0.05f);
    const float excess = excessForce_[static_cast<std::size_t>(i)] * wc->radius;
    if (excess > 0) {
      const float sign = engineForce_[static_cast<std::size_t>(i)] < 0 ? -1.0f : 1.0f;
      spin_[static_cast<std::size_t>(i)] =
          std::clamp(spin_[static_cast<std::size_t>(i)] + sign * excess / inertia * dt, -300.0f, 300.0f);
    } else {
      spin_[static_cast<std::size_t>(i)] *= spinDecay;
    }
    spinAngle_[static_cast<std::size_t>(i)] += spin_[static_cast<std::size_t>(i)] * dt;
    const float rolling = dt > 0 ? info.m_deltaRotation / dt : 0.0f;
    wc->rpm_ = (rolling + spin_[static_cast<std::size_t>(i)]) * kRadPerSecToRpm;
  }
}

void CarController::OnPhysicsStep() {
  if (!vehicle_ && !build()) return;
  // Resolved once per step: the step reads its wheels many times over.
  Wheels wheels;
  for (int i = 0; i < 4; ++i) {
    wheels[static_cast<std::size_t>(i)] = wheel(i);
    if (!wheels[static_cast<std::size_t>(i)]) return;  // a wheel was destroyed: the car can't drive
  }
  RigidBody* body = body_.get();
  if (!body || !body->bulletBody()) return;
  RigidBody& rb = *body;
  const float dt = time().deltaTime;
  readResults(dt, wheels);

  const Node& car = rb.node();
  const Vec3 up = car.up();
  const Vec3 fwd = car.forward();
  const Vec3 vel = rb.velocity();
  const float forwardSpeed = dot(vel, fwd);  // m/s
  speedKmh_ = forwardSpeed * 3.6f;
  const float speedAbs = std::fabs(forwardSpeed);

  // --- input: held keys win over code input ---
  float throttle = throttleIn_, steerIn = steerIn_, brake = brakeIn_;
  if (useKeyboard && enabled()) {
    const Input& in = input();
    const bool fwdKey = in.getKey(Key::W) || in.getKey(Key::UpArrow);
    const bool backKey = in.getKey(Key::S) || in.getKey(Key::DownArrow);
    const bool leftKey = in.getKey(Key::A) || in.getKey(Key::LeftArrow);
    const bool rightKey = in.getKey(Key::D) || in.getKey(Key::RightArrow);
    if (fwdKey || backKey) throttle = (fwdKey ? 1.0f : 0.0f) - (backKey ? 1.0f : 0.0f);
    if (leftKey || rightKey) steerIn = (rightKey ? 1.0f : 0.0f) - (leftKey ? 1.0f : 0.0f);
  }
  // Throttle against the motion brakes; once (nearly) stopped it drives that way.
  constexpr float kDirectionChangeSpeed = 0.5f;  // m/s
  if ((throttle < 0 && forwardSpeed > kDirectionChangeSpeed) || (throttle > 0 && forwardSpeed < -kDirectionChangeSpeed)) {
    brake = std::max(brake, std::fabs(throttle));
    throttle = 0;
  }

  // --- steering ---
  float limit = 1;
  if (steeringLimit) {
    const float k = std::clamp(std::fabs(speedKmh_) / kSteeringLimitFullSpeedKmh, 0.0f, 1.0f);
    limit = 1 - std::clamp(steeringLimitRatio, 0.0f, 1.0f) * 0.85f * k;
  }
  const float target = steerIn * maxSteeringAngle * limit;
  const float maxStep = steerSpeed * dt;
  steer_ += std::clamp(target - steer_, -maxStep, maxStep);

  int grounded = 0;
  for (int i = 0; i < 4; ++i) grounded += wheels[static_cast<std::size_t>(i)]->isGrounded() ? 1 : 0;

  // Wheelbase from the mounts, for the yaw rate the steering asks for.
  const float wheelbase =
      std::max(0.5f, std::fabs(((wheels[FL]->mount_ + wheels[FR]->mount_) - (wheels[RL]->mount_ + wheels[RR]->mount_)).z * 0.5f));
  if (steeringAssist && grounded >= 2 && speedAbs > 2.0f) {
    const float yawRate = dot(rb.angularVelocity(), up);
    // What the steering asks for, but no more than the tyres can hold.
    const float geometric = forwardSpeed * std::tan(steer_ * kPi / 180.0f) / wheelbase;
    const float gripLimit = 0.9f * kTyreGrip * 9.81f / speedAbs;
    const float wanted = std::clamp(geometric, -gripLimit, gripLimit);
    const float excess = yawRate - wanted;
    const float ratio = std::clamp(steeringAssistRatio, 0.0f, 1.0f);
    // Damp only the yaw the driver didn't ask for (oversteer, overshoot after
    // straightening); an understeering car is not turned further.
    if (excess * yawRate > 0) rb.addTorque(up * (-excess * ratio * 10.0f), ForceMode::Acceleration);
  }

  // --- motor and brakes ---
  int drivenCount = 0;
  for (int i = 0; i < 4; ++i) drivenCount += driven(i) ? 1 : 0;
  const float top = std::max(1.0f, topSpeed) / 3.6f;
  const float fade = std::clamp((top - speedAbs) / (0.1f * top), 0.0f, 1.0f);
  if (tractionControl) {
    float maxSlip = 0;
    for (int i = 0; i < 4; ++i)
      if (driven(i)) maxSlip = std::max(maxSlip, wheels[static_cast<std::size_t>(i)]->slip());
    const float wanted = 1 - std::clamp(tractionControlRatio, 0.0f, 1.0f) * std::clamp(maxSlip * 4.0f, 0.0f, 1.0f);
    const float rate = wanted < tcFactor_ ? 12.0f : 3.0f;
    tcFactor_ += std::clamp(wanted - tcFactor_, -rate * dt, rate * dt);
  } else {
    tcFactor_ = 1;
  }
  const float wheelTorque = drivenCount ? throttle * maxMotorTorque * fade * tcFactor_ / static_cast<float>(drivenCount) : 0.0f;

  // --- wheel settings and controls into Bullet ---
  const float chassisMass = std::max(rb.mass, 1.0f);
  const Vec3 centreOfMass = rb.centerOfMass();
  bool anyInput = throttle != 0 || brake != 0 || steerIn != 0;
  for (int i = 0; i < 4; ++i) {
    WheelCollider& wc = *wheels[static_cast<std::size_t>(i)];
    btWheelInfo& info = wheelInfo(*vehicle_, i);
    info.m_chassisConnectionPointCS = toBt(wc.mount_ - centreOfMass);
    info.m_wheelsRadius = std::max(0.05f, wc.radius);
    info.m_suspensionRestLength1 = std::max(0.01f, wc.suspensionDistance);
    info.m_maxSuspensionTravelCm = std::max(1.0f, wc.suspensionDistance * 100.0f);
    info.m_suspensionStiffness = wc.suspensionSpring / chassisMass;
    info.m_wheelsDampingCompression = wc.suspensionDamper / chassisMass;
    info.m_wheelsDampingRelaxation = wc.suspensionDamper / chassisMass;
    info.m_frictionSlip = kTyreGrip * wc.sidewaysFriction;
    info.m_maxSuspensionForce = 1e6f;
    info.m_rollInfluence = std::clamp(rollInfluence, 0.0f, 1.0f);

    const bool front = i == FL || i == FR;
    wc.steerAngle = front ? steer_ : 0.0f;
    info.m_steering = wc.steerAngle * kPi / 180.0f;

    wc.motorTorque = driven(i) ? wheelTorque : 0.0f;
    wc.brakeTorque = brake * maxBrakeTorque * 0.25f;
    float force = wc.motorTorque / info.m_wheelsRadius;
    float brakeForce = wc.brakeTorque / info.m_wheelsRadius;
    if (brake > 0) force = 0;  // Bullet ignores the brake while the motor pulls
    if (force == 0 && brakeForce == 0) brakeForce = kRollingResistanceTorque / info.m_wheelsRadius;
    // Bullet lets a wheel push along itself twice as hard as across; the tyre's
    // own limit is kept here, and what exceeds it is wheel slip.
    const float grip = wc.grounded_ ? kTyreGrip * wc.forwardFriction * info.m_wheelsSuspensionForce : 0.0f;
    const float demand = std::max(std::fabs(force), brakeForce);
    forwardSlip_[static_cast<std::size_t>(i)] = demand > grip && demand > 0 ? 1 - grip / demand : 0.0f;
    excessForce_[static_cast<std::size_t>(i)] = std::fabs(force) > grip ? (std::fabs(force) - grip) : 0.0f;
    force = std::clamp(force, -grip, grip);
    brakeForce = std::min(brakeForce, grip);
    engineForce_[static_cast<std::size_t>(i)] = force;
    info.m_engineForce = force;
    // Bullet's brake is the largest rolling-friction impulse of one step.
    info.m_brake = brakeForce * dt;
  }

  // --- body forces: anti-roll, downforce, air drag ---
  // Summed here and handed to the body once.
  Vec3 bodyForce, bodyTorque;
  const Vec3 centre = rb.worldCenterOfMass();
  auto push = [&](int wheel, float f) {
    const Vec3 at = fromBt(wheelInfo(*vehicle_, wheel).m_raycastInfo.m_hardPointWS);
    bodyForce += up * f;
    bodyTorque += cross(at - centre, up * f);
  };
  auto antiRollAxle = [&](int left, int right) {
    const WheelCollider& l = *wheels[static_cast<std::size_t>(left)];
    const WheelCollider& r = *wheels[static_cast<std::size_t>(right)];
    const float f = (l.compression() - r.compression()) * antiRoll;
    if (f == 0) return;
    if (l.isGrounded()) push(left, f);
    if (r.isGrounded()) push(right, -f);
  };
  antiRollAxle(FL, FR);
  antiRollAxle(RL, RR);
  const float v2 = lengthSquared(vel);
  if (grounded > 0 && downforce > 0) bodyForce -= up * (downforce * v2);
  if (airDrag > 0 && v2 > 0) bodyForce -= vel * (airDrag * std::sqrt(v2));
  rb.addForce(bodyForce);
  rb.addTorque(bodyTorque);
  if (anyInput) rb.wakeUp();

  // --- gearbox (shown engine speed) ---
  float wheelRpm = 0;
  for (int i = 0; i < 4; ++i)
    if (driven(i)) wheelRpm += std::fabs(wheels[static_cast<std::size_t>(i)]->rpm()) / static_cast<float>(drivenCount);
  if (forwardSpeed < -kDirectionChangeSpeed && throttle < 0) {
    gear_ = -1;
  } else if (speedAbs < kDirectionChangeSpeed && throttle == 0) {
    gear_ = 0;
  } else {
    if (gear_ < 1) gear_ = 1;
    const auto rpmIn = [&](int g) { return wheelRpm * kGearRatios[static_cast<std::size_t>(g - 1)] * kFinalDrive; };
    if (gear_ < static_cast<int>(kGearRatios.size()) && rpmIn(gear_) > kShiftUpRpm) ++gear_;
    else if (gear_ > 1 && rpmIn(gear_) < kShiftDownRpm && rpmIn(gear_ - 1) < kShiftUpRpm) --gear_;
  }
  const float ratio = gear_ == -1 ? kGearRatios[0] : gear_ == 0 ? 0.0f : kGearRatios[static_cast<std::size_t>(gear_ - 1)];
  engineRpm_ = std::clamp(kIdleRpm + wheelRpm * ratio * kFinalDrive, kIdleRpm, kMaxRpm);
}

void CarController::placeWheelNodes() {
  if (!vehicle_ || !body_) return;
  const Quat carRot = body_->rotation();
  for (int i = 0; i < 4; ++i) {
    WheelCollider* wc = wheel(i);
    if (!wc) continue;
    // From the last step's ray, taken with the chassis where its node is now.
    // (updateWheelTransform would clear Bullet's contact flags.)
    const btWheelInfo& info = wheelInfo(*vehicle_, i);
    const float roll = (info.m_rotation + spinAngle_[static_cast<std::size_t>(i)]) * 180.0f / kPi;
    wc->posePosition_ = fromBt(info.m_raycastInfo.m_hardPointWS +
                               info.m_raycastInfo.m_wheelDirectionWS * info.m_raycastInfo.m_suspensionLength);
    wc->poseRotation_ = normalize(carRot * angleAxis(wc->steerAngle, Vec3::up()) * angleAxis(wc->camber, Vec3::forward()) *
                                  angleAxis(roll, Vec3::right()));
    wc->posed_ = true;
    if (updateWheelNodes) wc->node().setPositionAndRotation(wc->posePosition_ - wc->poseRotation_ * wc->center, wc->poseRotation_);
  }
}

void CarController::OnUpdate() { placeWheelNodes(); }

}  // namespace engine
