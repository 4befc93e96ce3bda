// SPDX-License-Identifier: MIT
// A turn block's look: the start material whenever it comes into view, a second one once turned on.
#pragma once

#include <memory>

#include "platform/behaviour.h"

namespace vorla {

class Material;
class Renderer;

class LastGroundController : public Behaviour {
public:
    std::shared_ptr<Material> materialStart;
    std::shared_ptr<Material> materialChange;
    Renderer* renderer = nullptr;

    void VisitReferences(const ReferenceMap& map) override;
    void OnFirstFrame() override;
    void OnBecameVisible() override;
    void Change();

private:
    Renderer* OwnRenderer();
};

}  // namespace vorla
