#include "scenes/scenes.h"

#include "platform/scene_registry.h"
#include "scenes/demo_scene.h"

namespace vorla {

void RegisterScenes() {
    SceneRegistry::Register({"Demo", SceneKind::Demo, &BuildDemoScene});
}

}  // namespace vorla
