#include "scenes/scenes.h"

#include "platform/scene_registry.h"
#include "scenes/demo_scene.h"
#include "scenes/level_scenes.h"

namespace vorla {

void RegisterScenes() {
    SceneRegistry::Register({"Demo", SceneKind::Demo, &BuildDemoScene});
    RegisterLevelScenes();
}

}  // namespace vorla
