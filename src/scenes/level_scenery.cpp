// SPDX-License-Identifier: MIT
#include "scenes/level_scenery.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"
#include "scenes/level_theme.h"

namespace vorla {

namespace {

// Gives a level its distant look from its theme: sky and fog settings, a sun light, and a ring of
// cones. The colours come from the theme, while the fog distances, the sun's angle and the peak
// table are the same for every level. The peaks are placed from the given eye, so they don't
// follow a camera that moves later.
struct Peak {
    float ahead, across, below, height;  // from the camera, world units
};
constexpr Peak kPeaks[] = {
    {70, -30, 55, 24}, {82, -12, 62, 30}, {76, 8, 58, 20},  {90, 26, 66, 34}, {64, 38, 50, 18},
    {96, -40, 70, 28}, {60, -44, 48, 16}, {88, 48, 64, 26}, {100, 0, 74, 36}, {58, 20, 46, 14},
};

}  // namespace

void ApplyLevelSky(const LevelTheme& theme, RenderSettings& sky) {
    sky.ambientColor = theme.ambient;
    sky.skyTopColor = theme.skyTop;
    sky.skyBottomColor = theme.skyBottom;
    sky.fogColor = theme.fog;
    // World units; the peaks' ahead values, 58 to 100, lie inside this range.
    sky.fogStart = 45;
    sky.fogEnd = 110;
}

void ShowLevelSun(SceneObject& object, const LevelTheme& theme) {
    object.transform().SetEulerAngles({55, 300, 0});
    Light& light = object.AddComponent<Light>();
    light.color = theme.light;
    light.intensity = theme.lightIntensity;
}

// The cone is the rock spire's, so with spires in view the peaks join their draw.
void AddFarPeaks(Engine& engine, SceneObject& parent, Vec3 eye, const LevelTheme& theme) {
    const MaterialPtr far = Paint("Scenery", theme.rockTop);
    const float yaw = kLevelCameraYaw * kDegToRad;
    // Level axes, pitch left out: at yaw 225 the first peak's 70 ahead and -30 across give about
    // (-28.3, -70.7) in x and z.
    const Vec3 forward{std::sin(yaw), 0, std::cos(yaw)}, right{std::cos(yaw), 0, -std::sin(yaw)};
    for (const Peak& p : kPeaks) {
        SceneObject& peak = engine.CreateObject("Peak", &parent);
        // Tied to height, so all peaks keep one shape: 24 high gives 13.2.
        const float base = p.height * 0.55f;
        peak.transform().SetPosition(eye + forward * p.ahead + right * p.across - Vec3{0, p.below, 0});
        peak.transform().SetRotation(Quat::Identity());
        Show(peak, MeshDesc::Cone(base, p.height, 7).At({0, -p.height / 2, 0}), far).castShadows = false;
    }
}

}  // namespace vorla
