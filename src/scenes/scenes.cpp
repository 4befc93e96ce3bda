// SPDX-License-Identifier: MIT
#include "scenes/scenes.h"

#include "platform/scene_registry.h"
#include "scenes/character_selection_scene.h"
#include "scenes/demo_scene.h"
#include "scenes/hazard_gallery.h"
#include "scenes/level_scenes.h"
#include "scenes/main_scene.h"

namespace vorla {

// Gives the SceneRegistry an entry for each demo and menu scene, with its name, kind and build
// function, and leaves the level scenes to RegisterLevelScenes. No scene is built here; only the
// builders' addresses are passed on.
void RegisterScenes() {
    SceneRegistry::Register({"Demo", SceneKind::Demo, &BuildDemoScene});
    SceneRegistry::Register({kHazardGalleryScene, SceneKind::Demo, &BuildHazardGallery, 60});
    RegisterLevelScenes();
    SceneRegistry::Register({kMainScene, SceneKind::Menu, &BuildMainScene, 60});
    SceneRegistry::Register({kCharacterSelectionScene, SceneKind::Menu, &BuildCharacterSelectionScene, 60});
}

}  // namespace vorla
